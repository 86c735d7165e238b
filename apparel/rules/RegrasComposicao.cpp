/*
 * Turns one tag's fibre shares, held in hundredths, into the text printed on the tag and the name
 * of its care picture. Every fibre line is built by TextoNumero plus a suffix, and lines are
 * joined with QuebraLinha. Every picture name is "modo de lavagem" + suffix + ".png". The rule
 * functions test fixed mixes in a set order, so the first matching case wins. RegraPadraoTag4x1
 * also takes the answers to the two yes/no questions that PerguntarAlgodao and
 * PerguntarPoliElastano decide to ask. ImagensDasRegras repeats every suffix used here.
 */
#include "apparel/rules/RegrasComposicao.h"

#include <QChar>
#include <cmath>

namespace composicao {

namespace {

QString nomeImagemComposicao(const char* resto)
{
    // " algodao" gives "modo de lavagem algodao.png"; an empty suffix gives "modo de lavagem.png".
    return QStringLiteral("modo de lavagem") + QString::fromUtf8(resto) + QStringLiteral(".png");
}

// "num% SUFIXO" of one fibre.
QString linhaFibra(qint64 valor, const char* sufixo)
{
    return TextoNumero(valor) + QString::fromUtf8(sufixo);
}

} // namespace

qint64 Fibras::soma() const
{
    qint64 s = 0;
    for (qint64 x : v)
        s += x;
    return s;
}

Fibras FibrasDe(std::initializer_list<std::pair<Fibra, double>> valores)
{
    Fibras f;
    for (const auto& [fibra, valor] : valores)
        f[fibra] = qint64(std::llround(valor * 100.0));
    return f;
}

QString TextoNumero(qint64 centesimos)
{
    const bool negativo = centesimos < 0;
    // Taking the magnitude first keeps `/` and `%` from producing negative digits. Examples: 3350
    // gives "33" plus fraction 50, which ends in zero and so prints as "33,5"; 305 gives "3,05";
    // 10000 gives "100"; -150 gives "-1,5".
    const qint64 a = negativo ? -centesimos : centesimos;
    QString texto = QString::number(a / 100);
    const qint64 fracao = a % 100;
    if (fracao != 0) {
        texto += QLatin1Char(',');
        if (fracao % 10 == 0)
            texto += QString::number(fracao / 10);
        else
            texto += QStringLiteral("%1").arg(fracao, 2, 10, QLatin1Char('0'));
    }
    return negativo ? QLatin1Char('-') + texto : texto;
}

bool PercentualValido(qint64 centesimos)
{
    // `Cem` is 10000, so 100 % is allowed and 100,01 % is not.
    return centesimos >= 0 && centesimos <= Cem;
}

QString NomeFibra(Fibra f)
{
    // Ordered like the Fibra enum, which is the index.
    static const char* const nomes[NumeroFibras] = {"Algodão", "Poliéster", "Elastano", "Viscose", "Poliamida", "Linho"};
    return QString::fromUtf8(nomes[f]);
}

QString MensagemPercentualInvalido(Fibra f, int tag)
{
    const QString texto = QStringLiteral("percentual de ") + NomeFibra(f) + QStringLiteral(" deve estar entre 0 e 100.");
    // A tag of 0 or below gives the message with no tag prefix.
    return tag > 0 ? QStringLiteral("Composição %1: o ").arg(tag) + texto : QStringLiteral("O ") + texto;
}

bool SomaAteCem(const Fibras& f, int fibras)
{
    qint64 s = 0;
    // The count is clamped to six fibres; a count of 0 sums nothing and passes.
    for (int i = 0; i < fibras && i < NumeroFibras; ++i)
        s += f.v[i];
    return s <= Cem;
}

bool SomaCem(const Fibras& f)
{
    return f.soma() == Cem;
}

QString MensagemComposicaoInvalida(int tag)
{
    return QStringLiteral("Composição %1 Inválida!").arg(tag);
}

QString TextoMOD6(const Fibras& f)
{
    static const char* const sufixos[NumeroFibras] = {"% ALGODÃO ", "% Poliéster ", "% Elastano ",
                                                      "% Viscose ", "% Poliamida ", "% Linho "};
    QString texto;
    for (int i = 0; i < NumeroFibras; ++i) {
        // Zero and negative shares are skipped. Every fibre after Algodão begins on a new line, so
        // without Algodão the text begins with QuebraLinha.
        if (f.v[i] <= 0)
            continue;
        if (i != Algodao)
            texto += QuebraLinha;
        texto += linhaFibra(f.v[i], sufixos[i]);
    }
    return texto;
}

QString Texto5cm(const Fibras& f)
{
    static const char* const sufixos[NumeroFibras] = {"% Algodão ", "% Poliéster ", "% Elastano ",
                                                      "% Viscose ", "% Poliamida ", "% Linho "};
    QString texto;
    for (int i = 0; i < NumeroFibras; ++i)
        if (f.v[i] > 0)
            texto += QuebraLinha + linhaFibra(f.v[i], sufixos[i]);
    return texto;
}

QString Texto33(const Fibras& f)
{
    // Only the first four fibres are printed on this tag; the break goes only between lines.
    static const char* const sufixos[4] = {"% ALGODÃO", "% POLIÉSTER", "% ELASTANO", "% VISCOSE"};
    QString texto;
    for (int i = 0; i < 4; ++i) {
        if (f.v[i] <= 0)
            continue;
        if (!texto.isEmpty())
            texto += QuebraLinha;
        texto += linhaFibra(f.v[i], sufixos[i]);
    }
    return texto;
}

QString ImagemTag33()
{
    return nomeImagemComposicao("");
}

TextoImagem RegraMOD2(const Fibras& f, bool comDetalhe)
{
    // Checked in order: 100 % Algodão, 67/33 Poliéster/Viscose, 96/4 Poliéster/Elastano, 100 %
    // Poliéster.
    if (f[Algodao] == Cem)
        return {linhaFibra(f[Algodao], "% ALGODÃO") + QuebraLinha, nomeImagemComposicao(" algodao")};
    if (f[Poliester] == 6700 && f[Viscose] == 3300) {
        QString texto =
            linhaFibra(f[Poliester], "% POLIÉSTER") + QuebraLinha + linhaFibra(f[Viscose], "% VISCOSE");
        // With the detail, a third line and a different picture are used.
        if (!comDetalhe)
            return {texto, nomeImagemComposicao(" poli-viscose-2")};
        return {texto + QuebraLinha + QStringLiteral("C/ DET. 100% POLIÉSTER"),
                nomeImagemComposicao(" poli-viscose-detalhe poliester")};
    }
    if (f[Poliester] == 9600 && f[Elastano] == 400)
        return {linhaFibra(f[Poliester], "% POLIÉSTER") + QuebraLinha + linhaFibra(f[Elastano], "% ELASTANO"),
                nomeImagemComposicao(" poli-elastano-2")};
    if (f[Poliester] == Cem)
        return {linhaFibra(f[Poliester], "% POLIÉSTER"), nomeImagemComposicao(" poliester-2")};
    // Any other mix gives an empty text and no picture.
    return {};
}

RazaoSocialDividida DividirRazaoSocial(const QString& nome)
{
    // "Loja Modelo Ltda" splits into "Loja " and "Modelo Ltda". A name beginning with a blank gets
    // " " as its first part.
    const qsizetype branco = nome.indexOf(QLatin1Char(' '));
    if (branco < 0)
        return {QString(), nome};
    return {nome.left(branco + 1), nome.mid(branco + 1)};
}

TextoImagem RegraConfeccaoDiversa(const Fibras& f)
{
    const qint64 alg = f[Algodao], pol = f[Poliester], ela = f[Elastano], vis = f[Viscose];
    // Both at 100 is the piece with a polyester detail. This case must come before the plain `alg
    // == Cem` test, which would otherwise catch it.
    if (alg == Cem && pol == Cem)
        return {linhaFibra(alg, "% ALGODÃO") + QuebraLinha + QStringLiteral("DETALHE: ") +
                    linhaFibra(pol, "% POLIÉSTER"),
                nomeImagemComposicao(" algodao")};
    if (alg == 5000 && pol == 5000)
        return {linhaFibra(alg, "% ALGODÃO") + QuebraLinha + linhaFibra(pol, "% POLIÉSTER"),
                nomeImagemComposicao(" poli-viscose")};
    if (alg == Cem)
        return {linhaFibra(alg, "% ALGODÃO") + QuebraLinha, nomeImagemComposicao(" algodao")};
    // For example 9600 + 400; both shares must be present.
    if (alg > 0 && ela > 0 && alg + ela == Cem)
        return {linhaFibra(alg, "% ALGODÃO") + QuebraLinha + linhaFibra(ela, "% ELASTANO"),
                nomeImagemComposicao(" algodao")};
    // A 50/50 Algodão/Poliéster mix never reaches this test, because the case above already took
    // it.
    if (vis + pol == Cem)
        return {linhaFibra(pol, "% POLIÉSTER") + QuebraLinha + linhaFibra(vis, "% VISCOSE"),
                nomeImagemComposicao(" poli-viscose")};
    if (alg + pol + ela == Cem)
        return {linhaFibra(alg, "% ALGODÃO") + QuebraLinha + linhaFibra(pol, "% POLIÉSTER") + QuebraLinha +
                    linhaFibra(ela, "% ELASTANO"),
                nomeImagemComposicao(" poli-viscose")};
    if (f[Poliamida] == Cem)
        return {linhaFibra(f[Poliamida], "% POLIAMIDA"), nomeImagemComposicao(" poliamida")};
    return {};
}

bool PerguntarAlgodao(const QuatroTags& tags)
{
    for (const Fibras& f : tags)
        if (f[Algodao] == Cem)
            return true;
    return false;
}

bool PerguntarPoliElastano(const QuatroTags& tags)
{
    for (const Fibras& f : tags)
        if (f[Poliester] == 9600 && f[Elastano] == 400)
            return true;
    return false;
}

QString PerguntaAlgodao()
{
    return QStringLiteral("Você deseja utilizar o modelo de lavagem padrão de ALGODÃO?");
}

QString PerguntaPoliElastano()
{
    return QStringLiteral("Você deseja utilizar o modelo de lavagem padrão de poliéster/elastano?");
}

ResultadoTag4x1 RegraPadraoTag4x1(const Fibras& f, const OpcoesTag4x1& opcoes)
{
    const qint64 alg = f[Algodao], pol = f[Poliester], ela = f[Elastano], vis = f[Viscose];
    const qint64 pam = f[Poliamida], lin = f[Linho];
    ResultadoTag4x1 r;
    QString& texto = r.saida.texto;
    QString& imagem = r.saida.imagem;

    // The group is chosen by the first fibre present, in the order Algodão, Poliéster, Elastano,
    // then the rest. Only the fibres that a branch adds are printed.
    if (alg > 0) { // group A
        texto = linhaFibra(alg, "% ALGODÃO");
        if (pol > 0) {
            texto += QuebraLinha + linhaFibra(pol, "% POLIÉSTER");
            // 12/88 is the only mix that takes the second picture.
            imagem = nomeImagemComposicao(alg == 1200 && pol == 8800 ? " algodao-poliester2" : " algodao-poliester");
        } else if (ela > 0) {
            texto += QuebraLinha + linhaFibra(ela, "% ELASTANO");
            imagem = nomeImagemComposicao(ela == 400 ? " algodao-elastano-2" : " algodao-elastano");
        } else if (opcoes.respostaAlgodao) {
            imagem = nomeImagemComposicao(" algodao");
        } else {
            imagem = nomeImagemComposicao(opcoes.personalizada ? " algodao MOD3" : " algodao MOD2");
        }
        return r;
    }
    if (pol > 0) { // group B
        texto = linhaFibra(pol, "% POLIÉSTER");
        if (ela > 0) {
            texto += QuebraLinha + linhaFibra(ela, "% ELASTANO");
            // 96/4 takes picture 5 after a "yes" to the poly-elastano question, and picture 3
            // otherwise.
            if (pol == 9600 && ela == 400)
                imagem = nomeImagemComposicao(opcoes.respostaPoliElastano ? " poli-elastano-5" : " poli-elastano-3");
            else if (pol == 9200 && ela == 800)
                imagem = nomeImagemComposicao(" poli-elastano-4");
            else if (pol == 9800 && ela == 200)
                imagem = nomeImagemComposicao(" poli-elastano-6");
            else if (pol == 8300 && ela == 400 && vis == 1300) {
                texto += QuebraLinha + linhaFibra(vis, "% VISCOSE");
                imagem = nomeImagemComposicao(" poli-elastano-3");
            } else
                imagem = nomeImagemComposicao(" poli-elastano");
        } else if (vis > 0) {
            texto += QuebraLinha + linhaFibra(vis, "% VISCOSE");
            // These four pairs share the cotton-polyester picture.
            const bool segunda = (pol == 7100 && vis == 2900) || (pol == 7700 && vis == 2300) ||
                                 (pol == 8100 && vis == 1900) || (pol == 8300 && vis == 1700);
            if (segunda)
                imagem = nomeImagemComposicao(" algodao-poliester2");
            else if (pol == 8000 && vis == 2000)
                imagem = nomeImagemComposicao(" poli-viscose-4");
            else
                imagem = nomeImagemComposicao(" poli-viscose");
        } else if (lin > 0) { // Linho before Poliamida on every tag
            texto += QuebraLinha + linhaFibra(lin, "% LINHO");
            imagem = nomeImagemComposicao(" algodao-poliester2");
        } else if (pam > 0) {
            texto += QuebraLinha + linhaFibra(pam, "% POLIAMIDA");
            // No picture is set; the tag is flagged for the care-picture dialog instead.
            r.marcar = true;
        } else {
            imagem = nomeImagemComposicao(" poliester");
        }
        return r;
    }
    if (ela > 0) { // group C; a mix outside its two rows prints nothing
        if (vis == 0) {
            texto = linhaFibra(ela, "% ELASTANO");
            // Only 4 % Elastano with 96 % Poliamida adds the second line and the flag.
            if (pam > 0 && ela == 400 && pam == 9600) {
                texto += QuebraLinha + linhaFibra(pam, "% POLIAMIDA");
                r.marcar = true;
            }
        } else if (vis > 0 && ela + vis == Cem) {
            texto = linhaFibra(vis, "% VISCOSE") + QuebraLinha + linhaFibra(ela, "% ELASTANO");
            imagem = nomeImagemComposicao(" poli-viscose");
        }
        return r;
    }
    // group D
    if (vis == Cem) {
        texto = linhaFibra(vis, "% VISCOSE");
        imagem = nomeImagemComposicao(" poli-viscose");
    } else if (pam == Cem) {
        texto = linhaFibra(pam, "% POLIAMIDA");
        imagem = nomeImagemComposicao(" poliamida");
    }
    return r;
}

std::array<bool, 4> MarcasDialogo(const std::array<bool, 4>& marcas, const QuatroTags& tags)
{
    // A flagged tag 1 keeps every flag as it came. Otherwise all flags are dropped, and flagged
    // are the tags at 100 % Poliéster: {false,true,false,false} with tag 3 pure Poliéster gives
    // {false,false,true,false}.
    if (marcas[0])
        return marcas;
    std::array<bool, 4> novas{};
    for (int i = 0; i < 4; ++i)
        novas[i] = tags[i][Poliester] == Cem;
    return novas;
}

LayoutEscolhido LayoutTag4x1(bool emitenteAlternativo, bool comTamanho, bool personalizada, bool logo)
{
    const QString form = QStringLiteral("TFEtiquetasComComposicao");
    // `personalizada` counts only for the own issuer with size, and `logo` only for the
    // alternative issuer with size. The alternative issuer with size and a logo gives
    // "frxRTag4x1EmitenteAlternativoMod2".
    if (!emitenteAlternativo) {
        if (!comTamanho)
            return {form, QStringLiteral("frxRTag4x1semtamanho")};
        if (personalizada)
            return {QStringLiteral("TDMModelosEtiqueta"), QStringLiteral("frxRTag4x1Personalizada")};
        return {form, QStringLiteral("frxRTag4x1composicaomanual")};
    }
    if (!comTamanho)
        return {form, QStringLiteral("frxRTag4x1semtamanhoEmitenteAlternativo")};
    return {form, logo ? QStringLiteral("frxRTag4x1EmitenteAlternativoMod2") : QStringLiteral("frxRTag4x1EmitenteAlternativo")};
}

QStringList ImagensDasRegras()
{
    QStringList nomes;
    // The empty suffix is the 3,3 tag's picture.
    for (const char* resto :
         {"", " algodao", " algodao MOD2", " algodao MOD3", " algodao-poliester", " algodao-poliester2",
          " algodao-elastano", " algodao-elastano-2", " poli-elastano", " poli-elastano-2", " poli-elastano-3",
          " poli-elastano-4", " poli-elastano-5", " poli-elastano-6", " poli-viscose", " poli-viscose-2",
          " poli-viscose-4", " poli-viscose-detalhe poliester", " poliester", " poliester-2", " poliamida"})
        nomes << nomeImagemComposicao(resto);
    return nomes;
}

} // namespace composicao
