#include "dispatch/BlocosNutricao.h"

#include "dialogs/TFDatasFabVal.h"
#include "dialogs/TFInfoProdutos.h"
#include "dialogs/TFInformacoesFabricante.h"
#include "dialogs/TFQtdEtiqueta.h"
#include "dialogs/Tfdatahora.h"
#include "dispatch/BlocosAcougue.h"
#include "dispatch/BlocosGondola.h"
#include "dispatch/PassoImpressao.h"
#include "dispatch/rules/Nutricao.h"
#include "dispatch/rules/QuantidadeAcougue.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutDefinition.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TDMModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QDate>
#include <QLineEdit>
#include <functional>
#include <iterator>
#include <optional>

using blocos::CampoProduto;
using blocos::CodigoProduto;

namespace {

// ---- The current product and the nutrition queries ----

void nutriReabrir(db::Query& q, const char* parametro, const QVariant& valor)
{
    q.close();
    q.paramByName(QLatin1String(parametro)).setValue(valor);
    q.open();
}

// N1: the additional information and the single-product ingredient query of the current product.
void nutriConsultas(TFImprimeEtiqueta& janela, bool ingredientesPrimeiro = false)
{
    const qint64 codigo = CodigoProduto(janela);
    if (ingredientesPrimeiro)
        nutriReabrir(*janela.QListaIngredientesUnica, "PCodproduto", codigo);
    nutriReabrir(*janela.QInfoAdicionais, "codproduto", codigo);
    if (!ingredientesPrimeiro)
        nutriReabrir(*janela.QListaIngredientesUnica, "PCodproduto", codigo);
}

// N13: the lots of the product, on the lot chosen in the dates dialog, and the issuer.
void nutriLoteEmitente(TFImprimeEtiqueta& janela)
{
    nutriReabrir(*janela.QListaLoteProduto, "codproduto", CodigoProduto(janela));
    if (FDatasFabVal)
        FDatasFabVal->PosicionarLote(*janela.QListaLoteProduto);
    janela.QDadosEmitente->close();
    janela.QDadosEmitente->open();
}

QString nutriInfo(TFImprimeEtiqueta& janela, const char* campo)
{
    const db::Query& q = *janela.QInfoAdicionais;
    return q.isActive() && !q.isEmpty() ? q.fieldByName(QLatin1String(campo)).asString() : QString();
}

const char* const NutriQuantidades[] = {"valorenergetico", "carboidratos",   "proteinas",      "gordurastotais",
                                        "gordurassaturadas", "gordurastrans", "colesterol",     "fibraalimentar",
                                        "calcio",          "ferro",          "sodio",          "acucarestotais",
                                        "acucaresadicionados"};

bool nutriTemTabela(TFImprimeEtiqueta& janela)
{
    nutriConsultas(janela);
    bool algum = false;
    for (const char* campo : NutriQuantidades)
        algum = algum || !nutriInfo(janela, campo).trimmed().isEmpty();
    if (!algum) {
        vcl::showMessage(QStringLiteral("O produto %1 - %2 não tem informação nutricional cadastrada. "
                                        "Nada foi impresso.")
                             .arg(CampoProduto(janela, "codproduto"), CampoProduto(janela, "descricao")));
        return false;
    }
    return true;
}

// The model data module holds the scale nutrition query; it is created at start-up, and here when missing.
TDMModelosEtiqueta& nutriModelos(TFImprimeEtiqueta& janela)
{
    if (!DMModelosEtiqueta)
        vcl::bindFormVariable(DMModelosEtiqueta, new TDMModelosEtiqueta(&janela.ZConnection1, &janela));
    return *DMModelosEtiqueta;
}

// The scale nutrition table of the product (N11); false (after naming the product) when it has none.
bool nutriTabelaBalanca(TFImprimeEtiqueta& janela)
{
    db::Query& q = *nutriModelos(janela).QInformacoesNutricionaisBalanca;
    nutriReabrir(q, "codinformacoesnutricionais",
                 janela.ZQuery1->fieldByName(QStringLiteral("codinformacoesnutricionais")).asInteger());
    if (q.isEmpty()) {
        vcl::showMessage(QStringLiteral("O produto %1 - %2 não tem tabela nutricional de balança cadastrada. "
                                        "Nada foi impresso.")
                             .arg(CampoProduto(janela, "codproduto"), CampoProduto(janela, "descricao")));
        return false;
    }
    return true;
}

QString nutriPorcaoBalanca()
{
    const db::Query& q = *DMModelosEtiqueta->QInformacoesNutricionaisBalanca;
    return nutricao::TextoPorcaoBalanca(q.fieldByName(QStringLiteral("porcao")).asString(),
                                        q.fieldByName(QStringLiteral("unidadeporcao")).asString());
}

// ---- Dialogs and copies ----

bool nutriDireta()
{
    return ContextoImpressao.TipoImpressaoAtual == ImpressaoDireta;
}

// The dates dialog, once per job. A request of the mobile queue for a model that prints it without the
// dialog keeps the dates of the last one. False when the dialog was not confirmed.
bool nutriDatas(TFImprimeEtiqueta& janela, bool tambemNoMobile)
{
    if (nutriDireta() && janela.mobile && !tambemNoMobile)
        return true;
    return PerguntarDatasFabVal(janela);
}

// The copies of a model that asks them before its dates dialog (direct mode only). False when none print.
bool nutriCopiasAntes(TFImprimeEtiqueta& janela)
{
    return !nutriDireta() || PerguntarCopiasPadrao(janela) > 0;
}

// N12.
void nutriDatasNoLayout(TFImprimeEtiqueta& janela, report::Layout& R, bool fabricacao, bool validade, bool peso)
{
    if (fabricacao)
        R.setVariable(QStringLiteral("fabricacao"), janela.fabricacao);
    if (validade)
        R.setVariable(QStringLiteral("validade"), janela.validade);
    if (peso)
        R.setVariable(QStringLiteral("peso"), nutricao::PesoInformado(janela.pesoinfonutricional));
}

// The packing date asked in the date dialog into `fabricacao`; false when it was cancelled.
bool nutriDataEmbalagem(TFImprimeEtiqueta& janela)
{
    Tfdatahora& datas = CaixaDataHora(&janela);
    datas.exec();
    janela.cancelado = datas.cancelado;
    if (datas.cancelado)
        return false;
    janela.fabricacao = datas.fabricacao;
    return true;
}

// The expiry date: the packing date plus the product's shelf life in days.
QString nutriValidadeDaEmbalagem(TFImprimeEtiqueta& janela)
{
    const QDate fabricacao = QDate::fromString(janela.fabricacao, QStringLiteral("dd/MM/yyyy"));
    return fabricacao.addDays(janela.ZQuery1->fieldByName(QStringLiteral("validade")).asInteger())
        .toString(QStringLiteral("dd/MM/yyyy"));
}

QString nutriPorcao30(TFImprimeEtiqueta& janela)
{
    return nutricao::TextoPorcaoUnidades(QStringLiteral("PORÇÃO 30G"), nutriInfo(janela, "quantidadeporporcao"));
}

QString nutriPorcao100(TFImprimeEtiqueta& janela)
{
    return nutricao::TextoPorcaoUnidades(QStringLiteral("PORÇÃO 100G"), nutriInfo(janela, "quantidadeporporcao"));
}

QString nutriPesoLiquido(TFImprimeEtiqueta& janela)
{
    const QString peso = nutricao::PesoInformado(nutriInfo(janela, "peso"));
    return peso.isEmpty() ? QString() : QStringLiteral("PESO LIQ.: ") + peso + QStringLiteral("Kg");
}

// ---- Warnings, portion weight and manufacturer ----

struct NutriFigurasAltoEm {
    const char* altoEm;
    const char* acucar;
    const char* gordura;
    const char* sodio;
};

// An object as the layout file places it; the job's own moves are on the working objects, never here.
const report::LayoutObject* nutriObjetoProjeto(const report::Layout& R, const QString& nome)
{
    for (const report::PageDefinition& p : R.definition().pages)
        for (const report::Band& b : p.bands)
            for (const report::LayoutObject& o : b.objects)
                if (o.name().compare(nome, Qt::CaseInsensitive) == 0)
                    return &o;
    return nullptr;
}

// N6 from the product's food type and per-100-g amounts. Every job starts from the layout's design places,
// so a product without warnings after one with them prints none and nothing stays moved. False (after naming
// the product) when an amount is not a number.
bool nutriAltoEm(TFImprimeEtiqueta& janela, report::Layout& R, const NutriFigurasAltoEm& f)
{
    std::optional<rtl::Currency> q[3];
    const char* campos[3] = {"acucaresadicionados", "gordurassaturadas", "sodio"};
    for (int i = 0; i < 3; ++i) {
        const QString texto = nutriInfo(janela, campos[i]).trimmed();
        q[i] = texto.isEmpty() ? std::optional<rtl::Currency>(0) : nutricao::LerQuantidade(texto);
        if (!q[i]) {
            vcl::showMessage(QStringLiteral("O produto %1 - %2 tem um valor nutricional inválido em %3: \"%4\". "
                                            "Nada foi impresso.")
                                 .arg(CampoProduto(janela, "codproduto"), CampoProduto(janela, "descricao"),
                                      QLatin1String(campos[i]), texto));
            return false;
        }
    }
    const nutricao::AvisosAltoEm a =
        nutricao::AvaliarAltoEm(CampoProduto(janela, "tipoalimento"), *q[0], *q[1], *q[2]);
    auto projeto = [&R](const char* nome) { return nutriObjetoProjeto(R, QLatin1String(nome))->left(); };
    const report::Distance vagas[3] = {{}, projeto(f.acucar), projeto(f.gordura)};
    R.object(QLatin1String(f.altoEm)).setVisible(a.altoEm);
    const std::pair<const char*, nutricao::AvisoNutriente> figuras[] = {
        {f.acucar, a.acucar}, {f.gordura, a.gordura}, {f.sodio, a.sodio}};
    for (const auto& [nome, aviso] : figuras) {
        report::LayoutObject& o = R.object(QLatin1String(nome));
        o.setVisible(aviso.visivel);
        o.setLeft(aviso.vaga == nutricao::Vaga::Projeto ? projeto(nome) : vagas[int(aviso.vaga)]);
    }
    return true;
}

// The rows of the table with a portion column, by the column of the stored amounts.
const std::pair<const char*, nutricao::Nutriente> NutriLinhasPorcao[] = {
    {"valorenergetico", nutricao::Nutriente::ValorEnergetico},
    {"carboidratos", nutricao::Nutriente::Carboidratos},
    {"acucarestotais", nutricao::Nutriente::AcucaresTotais},
    {"acucaresadicionados", nutricao::Nutriente::AcucaresAdicionados},
    {"proteinas", nutricao::Nutriente::Proteinas},
    {"gordurastotais", nutricao::Nutriente::GordurasTotais},
    {"gordurassaturadas", nutricao::Nutriente::GordurasSaturadas},
    {"gordurastrans", nutricao::Nutriente::GordurasTrans},
    {"fibraalimentar", nutricao::Nutriente::FibrasAlimentares},
    {"sodio", nutricao::Nutriente::Sodio}};

// The portion weight in the layout: `gramatura` and the portion column, the per-100-g amounts scaled to it,
// with the %VD of that portion, as the table's footnote says (the stored %VD is that of 100 g).
void nutriGramatura(TFImprimeEtiqueta& janela, report::Layout& R, rtl::Currency gramas)
{
    janela.pesoembaladoproduto = nutricao::TextoGramatura(gramas);
    janela.pesoCorrigido = gramas.toDouble();
    R.setVariable(QStringLiteral("gramatura"), janela.pesoembaladoproduto);
    for (const char* campo : NutriQuantidades)
        R.setVariable(QStringLiteral("porcao_") + QLatin1String(campo),
                      nutricao::QuantidadeNaPorcao(nutriInfo(janela, campo), gramas));
    for (const auto& [campo, nutriente] : NutriLinhasPorcao)
        R.setVariable(QStringLiteral("vd_") + QLatin1String(campo),
                      nutricao::PercentualValorDiario(
                          nutriente, nutricao::QuantidadeNaPorcao(nutriInfo(janela, campo), gramas)));
}

// N3: the product's stored portion weight; false (after naming the product) when it is not a number above 0.
bool nutriGramaturaProduto(TFImprimeEtiqueta& janela, report::Layout& R)
{
    const QString texto = CampoProduto(janela, "valor_gramatura");
    const std::optional<rtl::Currency> g = nutricao::LerGramatura(texto);
    if (!g) {
        vcl::showMessage(QStringLiteral("O produto %1 - %2 não tem a porção em gramas cadastrada (\"%3\"). "
                                        "Nada foi impresso.")
                             .arg(CampoProduto(janela, "codproduto"), CampoProduto(janela, "descricao"), texto));
        return false;
    }
    nutriGramatura(janela, R, *g);
    return true;
}

// The portion weight typed at the prompt, proposed as 100 g and read as the nutrient fields read an amount. A
// slip is said and the prompt asked again with it, so nothing typed for the job is lost; nothing only when the
// prompt was closed without a weight.
std::optional<rtl::Currency> nutriGramaturaDigitada(TFImprimeEtiqueta& janela, report::Layout& R)
{
    const auto gramas = [](const QString& t) {
        const std::optional<rtl::Currency> g = NumeroDigitado(t);
        return g && *g > rtl::Currency(0) ? g : std::nullopt;
    };
    const std::optional<QString> texto = blocos::PerguntarAteValido(
        QStringLiteral("Peso do Produto"), QStringLiteral("Informe a gramatura do produto em gramas (ex: 100 ou 12,5):"),
        QStringLiteral("100"), [&gramas](const QString& t) { return gramas(t).has_value(); },
        QStringLiteral("Gramatura inválida"),
        QStringLiteral("Informe a porção em gramas, maior que zero, só números com vírgula nos decimais (ex: 100 ou "
                       "12,5)."));
    if (!texto)
        return std::nullopt;
    const rtl::Currency g = *gramas(*texto);
    nutriGramatura(janela, R, g);
    return g;
}

// N2: the manufacturer dialog, with the product's storage temperature and amounts proposed where the model
// takes them from the product; what "Imprimir" confirms goes to the main window's manufacturer fields. The
// dialog lives for this job only. Nothing when it was not confirmed.
struct NutriNutrientes {
    QString valorenergetico, carboidratos, acucarestotais, acucaresadicionador, proteinas, Gordurastotais,
        Gordurassaturadas, GordurasTrans, FibrasAlimentares, Sodio;

    bool vazio() const
    {
        for (const QString* v : {&valorenergetico, &carboidratos, &acucarestotais, &acucaresadicionador, &proteinas,
                                 &Gordurastotais, &Gordurassaturadas, &GordurasTrans, &FibrasAlimentares, &Sodio})
            if (!v->trimmed().isEmpty())
                return false;
        return true;
    }
};

enum class NutriValores {
    DoProduto, // the product's temperature and amounts proposed
    Vazios,    // nothing proposed: the temperature is the one typed for the job
    Digitados, // nothing proposed, and the amounts print as typed
};

std::optional<NutriNutrientes> nutriFabricante(TFImprimeEtiqueta& janela,
                                               NutriValores valores = NutriValores::DoProduto)
{
    std::optional<NutriNutrientes> n;
    TFInformacoesFabricante& d = vcl::ensureForm(FInformacoesFabricante, &janela);
    struct Liberar {
        ~Liberar() { vcl::freeForm(FInformacoesFabricante); }
    } liberar;
    {
        acougue::PrepararInformacoesFabricante(janela, d);
        const std::pair<QLineEdit*, const char*> campos[] = {
            {d.edtTemperatura, "temperatura"},
            {d.edtValorEner, "valor_eneretico_gramas"},
            {d.edtCarboidratos, "valor_carboidratos_gramas"},
            {d.edtAcucaresTotais, "valor_acucarestotais_gramas"},
            {d.edtGordTotais, "valor_gordura_gramas"},
            {d.edtGordSatu, "valor_gordura_saturada_gramas"},
            {d.edtGordTrans, "valor_gordura_trans_gramas"},
            {d.edtProteinas, "valor_proteinas_gramas"},
            {d.edtAcucaresAdd, "valor_acucares_adicionado_gramas"},
            {d.edtFibrasAlimen, "valor_fibras_alimentares_gramas"},
            {d.edtSodio, "valor_sodio_alimentares_gramas"}};
        if (valores == NutriValores::DoProduto)
            for (const auto& [edit, coluna] : campos)
                edit->setText(CampoProduto(janela, coluna));
        d.nutrientesNaEtiqueta = valores == NutriValores::Digitados;
        d.exec();
        janela.cancelado = d.cancelado;
        if (d.cancelado)
            return std::nullopt;
        janela.nome_fabricante = d.nome_fabricante;
        janela.cnpj_fabricante = d.cnpj_fabricante;
        janela.telefone_fabricante = d.telefone_fabricante;
        janela.endereco_fabricante = d.endereco_fabricante;
        janela.temperatura_fabricante = d.temperatura_fabricante;
        n = NutriNutrientes{d.edtValorEner->text(),  d.edtCarboidratos->text(), d.edtAcucaresTotais->text(),
                            d.edtAcucaresAdd->text(), d.edtProteinas->text(),    d.edtGordTotais->text(),
                            d.edtGordSatu->text(),    d.edtGordTrans->text(),    d.edtFibrasAlimen->text(),
                            d.edtSodio->text()};
    }
    return n;
}

// The product's own amounts, where no manufacturer dialog is shown.
NutriNutrientes nutriNutrientesDoProduto(TFImprimeEtiqueta& janela)
{
    return {CampoProduto(janela, "valor_eneretico_gramas"),  CampoProduto(janela, "valor_carboidratos_gramas"),
            CampoProduto(janela, "valor_acucarestotais_gramas"),
            CampoProduto(janela, "valor_acucares_adicionado_gramas"), CampoProduto(janela, "valor_proteinas_gramas"),
            CampoProduto(janela, "valor_gordura_gramas"),    CampoProduto(janela, "valor_gordura_saturada_gramas"),
            CampoProduto(janela, "valor_gordura_trans_gramas"),
            CampoProduto(janela, "valor_fibras_alimentares_gramas"),
            CampoProduto(janela, "valor_sodio_alimentares_gramas")};
}

// N4.
void nutriNutrientesNoLayout(report::Layout& R, const NutriNutrientes& n)
{
    const std::pair<const char*, const QString*> v[] = {
        {"valorenergetico", &n.valorenergetico},     {"carboidratos", &n.carboidratos},
        {"acucarestotais", &n.acucarestotais},       {"acucaresadicionador", &n.acucaresadicionador},
        {"proteinas", &n.proteinas},                 {"Gordurastotais", &n.Gordurastotais},
        {"Gordurassaturadas", &n.Gordurassaturadas}, {"GordurasTrans", &n.GordurasTrans},
        {"FibrasAlimentares", &n.FibrasAlimentares}, {"Sodio", &n.Sodio}};
    for (const auto& [nome, valor] : v)
        R.setVariable(QLatin1String(nome), *valor);
}

// The label of amounts typed for a portion prints nothing of the product's stored table beside them: its
// 100 g column is the typed amounts brought to 100 g, and its %VD that of the typed portion, as its footnote
// says, so no two figures of the label disagree.
void nutriColunasDoDigitado(report::Layout& R, const NutriNutrientes& n, rtl::Currency gramas)
{
    // In the order of the table's rows.
    const QString* digitados[] = {&n.valorenergetico,   &n.carboidratos,   &n.acucarestotais, &n.acucaresadicionador,
                                  &n.proteinas,         &n.Gordurastotais, &n.Gordurassaturadas, &n.GordurasTrans,
                                  &n.FibrasAlimentares, &n.Sodio};
    static_assert(std::size(digitados) == std::size(NutriLinhasPorcao));
    for (size_t i = 0; i < std::size(digitados); ++i) {
        const auto& [campo, nutriente] = NutriLinhasPorcao[i];
        R.setVariable(QStringLiteral("cem_") + QLatin1String(campo),
                      nutricao::QuantidadePor100g(*digitados[i], gramas));
        R.setVariable(QStringLiteral("vd_") + QLatin1String(campo),
                      nutricao::PercentualValorDiario(nutriente, *digitados[i]));
    }
}

// The storage temperature: a bare number in the layout's "Mantenha Congelado ... °C" line, any other text on its
// own line, so a chilled product's "CONSERVAR RESFRIADO ..." never reads as kept frozen.
void nutriTemperatura(report::Layout& R, const QString& texto)
{
    const nutricao::Temperatura t = nutricao::TextoTemperatura(texto);
    R.setVariable(QStringLiteral("TEMP"), t.graus);
    R.setVariable(QStringLiteral("TEMPTEXTO"), t.instrucao);
}

// N5 (the address and the temperature where the layout prints them).
void nutriIdentificacao(TFImprimeEtiqueta& janela, report::Layout& R, bool enderecoETemperatura)
{
    R.setVariable(QStringLiteral("nome"), janela.nome_fabricante);
    R.setVariable(QStringLiteral("CNPJ"), janela.cnpj_fabricante);
    R.setVariable(QStringLiteral("COD"), ConfiguracaoTexto(QStringLiteral("codigosim")));
    R.setVariable(QStringLiteral("tel"), janela.telefone_fabricante);
    if (enderecoETemperatura) {
        R.setVariable(QStringLiteral("endereco_fabricante"), janela.endereco_fabricante);
        nutriTemperatura(R, janela.temperatura_fabricante);
    }
}

// N7.
void nutriLogoEQr(report::Layout& R)
{
    blocos::FiguraConfigurada(R, {"logo"});
    blocos::FiguraConfigurada(R, {"qrCode"}, "qrcode");
}

// The shop's own producer block, as its issuer data holds it: name, address, tax number and telephone.
struct NutriProdutor {
    QString nome, endereco, cnpj, telefone;
};

NutriProdutor nutriProdutorDaLoja(TFImprimeEtiqueta& janela)
{
    db::Query& e = *janela.QDadosEmitente;
    e.close();
    e.open();
    auto campo = [&e](const char* nome) {
        return e.isEmpty() ? QString() : e.fieldByName(QLatin1String(nome)).asString().trimmed();
    };
    return {campo("razaosocial"),
            QStringList{campo("logradouro"), campo("numero"), campo("bairro"), campo("nomecidade"), campo("uf")}
                .join(u' ')
                .simplified(),
            campo("cnpjcpf"), campo("telefone")};
}

void nutriProdutorNoLayout(report::Layout& R, const NutriProdutor& p)
{
    R.setVariable(QStringLiteral("nome"), p.nome);
    R.setVariable(QStringLiteral("endereco_fabricante"), p.endereco);
    R.setVariable(QStringLiteral("CNPJ"), p.cnpj);
    R.setVariable(QStringLiteral("tel"), p.telefone);
}

// ---- Dated nutrition labels ----

enum class NutriPorcao { Trinta, Datas };

struct NutriDatado {
    const char* layout;
    bool datasNoMobile;   // the dates dialog is shown for a request of the mobile queue too
    bool validadeEPeso;   // `validade` (and `peso` with the logo) besides `fabricacao`
    bool lote;            // N13
    bool logo;            // Picture1
    NutriPorcao porcao;
    bool ingredientesPrimeiro = false;
    bool peso = false;
    bool tabela = true;
    bool produtor = false; // the shop's own producer block
};

Seguir nutriBlocoDatado(TFImprimeEtiqueta& janela, const NutriDatado& m)
{
    if (m.tabela && !nutriTemTabela(janela))
        return Seguir::Sair;
    if (!nutriDatas(janela, m.datasNoMobile))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(QLatin1String(m.layout));
    if (m.logo)
        blocos::FiguraConfigurada(R, {"Picture1"});
    PassoComPreparo(janela, R, [&janela, &R, &m] {
        nutriConsultas(janela, m.ingredientesPrimeiro);
        if (m.produtor)
            nutriProdutorNoLayout(R, nutriProdutorDaLoja(janela));
        if (m.lote)
            nutriLoteEmitente(janela);
        nutriDatasNoLayout(janela, R, true, m.validadeEPeso, m.peso);
        R.setVariable(QStringLiteral("qtdeporcao"),
                      m.porcao == NutriPorcao::Trinta
                          ? nutriPorcao30(janela)
                          : nutricao::TextoPorcaoDatas(janela.qtdeporporcaonutricional,
                                                       nutriInfo(janela, "quantidadeporporcao")));
    });
    return Seguir::Continuar;
}

// The producer is the shop itself: a producer fixed in the layout would be another company's.
Seguir BlocoInfNutMOD2(TFImprimeEtiqueta& janela)
{
    return nutriBlocoDatado(janela, {"frxReportEtiquetaInfoNutricionais2", false, false, false, false,
                                     NutriPorcao::Trinta, true, false, true, true});
}

Seguir BlocoInfNutMOD3(TFImprimeEtiqueta& janela)
{
    return nutriBlocoDatado(janela, {"frxReportEtiquetaInfoNutricionais3", true, false, false, false,
                                     NutriPorcao::Trinta, true});
}

Seguir BlocoInfNutMOD4(TFImprimeEtiqueta& janela)
{
    return nutriBlocoDatado(janela, {"frxREtiquetaInfoNutri4", true, true, true, true, NutriPorcao::Datas});
}

Seguir BlocoInfNutMOD5(TFImprimeEtiqueta& janela)
{
    // Printed without the table: a product without nutrition data still has its dates and lot label.
    return nutriBlocoDatado(janela, {"frxREtiquetaInfoNutri4SemTabela", true, true, true, true, NutriPorcao::Datas,
                                     false, false, false});
}

Seguir BlocoInfNutMOD6(TFImprimeEtiqueta& janela)
{
    return nutriBlocoDatado(janela, {"frxReportEtiquetaInfoNutricionais6", false, true, false, true,
                                     NutriPorcao::Trinta, false, true});
}

Seguir BlocoInfNutMOD7(TFImprimeEtiqueta& janela)
{
    return nutriBlocoDatado(janela, {"frxREtiquetaInfoNutri7", true, true, true, false, NutriPorcao::Datas});
}

Seguir BlocoInfNutMOD9(TFImprimeEtiqueta& janela)
{
    return nutriBlocoDatado(janela, {"frxREtiquetaInfoNutri9", true, true, true, false, NutriPorcao::Datas});
}

// ---- 105 x 45 mm labels: copies first, then the dates ----

enum class Nutri10x4 { Ingredientes, ComIngredientes, Mod3 };

Seguir nutriBloco10x4(TFImprimeEtiqueta& janela, Nutri10x4 qual, const char* layout)
{
    if (!nutriTemTabela(janela))
        return Seguir::Sair;
    if (!nutriCopiasAntes(janela))
        return Seguir::Sair;
    if (!PerguntarDatasFabVal(janela))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(QLatin1String(layout));
    blocos::FiguraConfigurada(R, {"Picture1"});
    PassoComPreparo(
        janela, R,
        [&janela, &R, qual] {
            if (qual == Nutri10x4::Ingredientes) {
                db::Query& q = *janela.QListaIngredientes;
                nutriReabrir(q, "PCodproduto", CodigoProduto(janela));
                QStringList nomes;
                for (q.first(); !q.eof(); q.next())
                    nomes << q.fieldByName(QStringLiteral("produtoorigem")).asString();
                q.first();
                janela.listaingredientes = nutricao::ListaIngredientes(nomes);
                R.setVariable(QStringLiteral("nomesingredientes"), janela.listaingredientes);
                nutriReabrir(*janela.QInfoAdicionais, "codproduto", CodigoProduto(janela));
            } else {
                nutriConsultas(janela, true);
            }
            R.setVariable(QStringLiteral("pesoproduto"), nutriPesoLiquido(janela));
            nutriDatasNoLayout(janela, R, true, true, false);
            R.setVariable(QStringLiteral("qtdeporcao"), nutriPorcao100(janela));
        },
        [] {
            OpcoesPassoImpressao o;
            o.perguntarCopias = false; // asked before the dates
            return o;
        }());
    janela.listaingredientes.clear();
    return Seguir::Continuar;
}

Seguir Bloco10x4Ingredientes(TFImprimeEtiqueta& janela)
{
    return nutriBloco10x4(janela, Nutri10x4::Ingredientes, "frxReportEtiquetaInfoNutricionais");
}

Seguir Bloco10x4MOD2(TFImprimeEtiqueta& janela)
{
    return nutriBloco10x4(janela, Nutri10x4::ComIngredientes, "frxREtiquetaInfoNutricionaisComIngredientes");
}

Seguir Bloco10x4MOD3(TFImprimeEtiqueta& janela)
{
    return nutriBloco10x4(janela, Nutri10x4::Mod3, "frxReportEtiquetaInfoNutricionais7");
}

// ---- Scale nutrition table ----

Seguir nutriBlocoBalanca(TFImprimeEtiqueta& janela, const char* layout)
{
    if (!nutriTabelaBalanca(janela))
        return Seguir::Sair;
    if (!nutriDatas(janela, false))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutModelos(QLatin1String(layout));
    blocos::FiguraConfigurada(R, {"Picture1"});
    PassoComPreparo(janela, R, [&janela, &R] {
        nutriReabrir(*janela.QListaIngredientesUnica, "PCodproduto", CodigoProduto(janela));
        nutriTabelaBalanca(janela);
        R.setVariable(QStringLiteral("qtdeporcao"), nutriPorcaoBalanca());
        nutriDatasNoLayout(janela, R, true, true, true);
    });
    return Seguir::Continuar;
}

Seguir BlocoInfNutMOD8(TFImprimeEtiqueta& janela)
{
    return nutriBlocoBalanca(janela, "frxReportEtInfoNutricionaisMOD08");
}

Seguir BlocoInfNut10x5MOD1(TFImprimeEtiqueta& janela)
{
    return nutriBlocoBalanca(janela, "frxReportEtInfoNutricionais10x5MOD1");
}

// ---- Small dated labels ----

Seguir nutriBlocoDatas(TFImprimeEtiqueta& janela, const char* layout, bool fabricacao)
{
    if (!PerguntarDatasFabVal(janela))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutModelos(QLatin1String(layout));
    PassoComPreparo(janela, R, [&janela, &R, fabricacao] { nutriDatasNoLayout(janela, R, fabricacao, true, false); });
    return Seguir::Continuar;
}

Seguir Bloco4x4MOD13(TFImprimeEtiqueta& janela)
{
    return nutriBlocoDatas(janela, "frxREtiqueta40x40MOD13", true);
}

Seguir Bloco8x4(TFImprimeEtiqueta& janela)
{
    return nutriBlocoDatas(janela, "frxREtiqueta8x4", true);
}

Seguir Bloco8x4MOD2(TFImprimeEtiqueta& janela)
{
    return nutriBlocoDatas(janela, "frxREtiqueta8x4MOD2", false);
}

// ---- Manufacturer labels ----

const NutriFigurasAltoEm NutriFiguras6x9{"pAltoEm", "pAcucarAdicionado", "pGorduraSaturada", "pSodio"};
const NutriFigurasAltoEm NutriFiguras11x7{"pAltoEm11", "pAcucarAdicionado11", "pGorduraSaturada11", "psodio11"};

// "Nova Nutri" and "Nutri": the manufacturer confirmed in its dialog, the product's portion weight, the
// warnings, the logo and the QR code.
Seguir nutriBlocoFabricante(TFImprimeEtiqueta& janela, const char* layout, const NutriFigurasAltoEm& figuras,
                            bool enderecoETemperatura)
{
    if (!nutriTemTabela(janela))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutModelos(QLatin1String(layout));
    if (!nutriGramaturaProduto(janela, R) || !nutriAltoEm(janela, R, figuras))
        return Seguir::Sair;
    const std::optional<NutriNutrientes> n = nutriFabricante(janela);
    if (!n)
        return Seguir::Sair;
    nutriLogoEQr(R);
    // The product list keeps the user's filter and search: the label reads the current row.
    OpcoesPassoImpressao opcoes = SemLimparCampos();
    opcoes.antesDeCadaCopia = [&janela, &R, &n, enderecoETemperatura](int) {
        nutriIdentificacao(janela, R, enderecoETemperatura);
        nutriNutrientesNoLayout(R, *n);
    };
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

Seguir BlocoNovaNutri6x9(TFImprimeEtiqueta& janela)
{
    return nutriBlocoFabricante(janela, "frx6cm9cmInfoNutriNova", NutriFiguras6x9, false);
}

Seguir BlocoNutri11x7(TFImprimeEtiqueta& janela)
{
    return nutriBlocoFabricante(janela, "frx11x7AcougueNutri", NutriFiguras11x7, true);
}

// "11cm Largura x 7cm Altura = Acougue Nutricional": the same layout as "Nutri", filled from the shop's own
// data and the product's amounts, with the portion weight typed.
Seguir BlocoAcougueNutricional(TFImprimeEtiqueta& janela)
{
    if (!nutriTemTabela(janela))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frx11x7AcougueNutri"));
    if (!nutriAltoEm(janela, R, NutriFiguras11x7))
        return Seguir::Sair;
    if (!nutriGramaturaDigitada(janela, R))
        return Seguir::Sair;
    const NutriProdutor produtor = nutriProdutorDaLoja(janela);
    const NutriNutrientes n = nutriNutrientesDoProduto(janela);
    const QString temperatura = CampoProduto(janela, "temperatura");
    nutriLogoEQr(R);
    PassoComPreparo(janela, R, [&] {
        nutriProdutorNoLayout(R, produtor);
        R.setVariable(QStringLiteral("COD"), ConfiguracaoTexto(QStringLiteral("codigosim")));
        nutriTemperatura(R, temperatura);
        nutriNutrientesNoLayout(R, n);
    });
    return Seguir::Continuar;
}

// "Açougue 6": the manufacturer, the temperature and the amounts of the portion typed for this job (the dialog
// opens with them empty), the portion weight typed, logo and QR code.
Seguir BlocoAcougue6Nutri(TFImprimeEtiqueta& janela)
{
    // The table prints only what is typed, so a product without stored nutrition data has its label too.
    nutriConsultas(janela);
    const std::optional<NutriNutrientes> n = nutriFabricante(janela, NutriValores::Digitados);
    if (!n)
        return Seguir::Sair;
    // The portion column prints only what was typed: with nothing typed it would go out blank.
    if (n->vazio()) {
        vcl::showMessage(QStringLiteral("Nenhum valor nutricional da porção foi informado para o produto %1 - %2. "
                                        "Nada foi impresso.")
                             .arg(CampoProduto(janela, "codproduto"), CampoProduto(janela, "descricao")));
        return Seguir::Sair;
    }
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frx6cm9cmInfoNutri"));
    const std::optional<rtl::Currency> gramas = nutriGramaturaDigitada(janela, R);
    if (!gramas)
        return Seguir::Sair;
    nutriLogoEQr(R);
    PassoComPreparo(janela, R, [&janela, &R, &n, &gramas] {
        nutriIdentificacao(janela, R, true);
        nutriNutrientesNoLayout(R, *n);
        nutriColunasDoDigitado(R, *n, *gramas);
    });
    return Seguir::Continuar;
}

// "3cm Largura x 2cm Altura = 3 Etiquetas MOD SIM": the packing date, the manufacturer, three alike labels.
Seguir BlocoTira3x2SIM(TFImprimeEtiqueta& janela)
{
    if (!nutriDataEmbalagem(janela))
        return Seguir::Sair;
    // The temperature prints after "Mant. Conge.": the one typed for the job, never the product's storage text.
    if (!nutriFabricante(janela, NutriValores::Vazios))
        return Seguir::Sair;
    const QString valido = nutriValidadeDaEmbalagem(janela);
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frx3X2EtiquetaSim"));
    blocos::FiguraConfigurada(R, {"Picture1", "Picture5", "Picture6"});
    PassoComPreparo(janela, R, [&janela, &R, valido] {
        R.setVariable(QStringLiteral("cod"), ConfiguracaoTexto(QStringLiteral("codigosim")));
        for (int k = 1; k <= 3; ++k) {
            const QString n = QString::number(k);
            R.setVariable(QStringLiteral("nomefantasiaemitente") + n, janela.nome_fabricante);
            R.setVariable(QStringLiteral("cnpjcpfemitente") + n, janela.cnpj_fabricante);
            R.setVariable(QStringLiteral("telefoneemitente") + n, janela.telefone_fabricante);
            R.setVariable(QStringLiteral("datavalidade") + n, janela.fabricacao);
            R.setVariable(QStringLiteral("temp") + n, janela.temperatura_fabricante);
            R.setVariable(QStringLiteral("valid") + n, valido);
        }
    });
    return Seguir::Continuar;
}

// "6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 5": the butcher label with the producer confirmed in the
// manufacturer dialog and the inspection code, always previewed.
Seguir BlocoAcougue5SIM(TFImprimeEtiqueta& janela)
{
    const std::optional<DadosInfoProduto> dados = acougue::PassoDadosProduto(janela);
    if (!dados) {
        janela.LimpaCampos();
        return Seguir::Sair;
    }
    if (!nutriFabricante(janela, NutriValores::Vazios)) {
        janela.LimpaCampos();
        return Seguir::Sair;
    }
    acougue::PassoConsultaAcougue(janela, dados->DATAFABRICACAO);
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxEtiqueta6x9SIMAcougue"));
    R.setVariable(QStringLiteral("descricao"), dados->DESCRICOES);
    acougue::PassoLogo(R);
    janela.codigoSim = ConfiguracaoTexto(QStringLiteral("codigosim"));
    R.setVariable(QStringLiteral("cod"), janela.codigoSim);
    R.setVariable(QStringLiteral("nome"), janela.nome_fabricante);
    R.setVariable(QStringLiteral("CNPJ"), janela.cnpj_fabricante);
    R.setVariable(QStringLiteral("tel"), janela.telefone_fabricante);
    acougue::VisualizacaoFixa(R);
    return Seguir::Continuar;
}

// "6cm Largura x 9cm Altura = 1 Etiqueta - Inf. Nutri": the weighed nutrition label from the product data.
Seguir BlocoInfNutriPesado(TFImprimeEtiqueta& janela)
{
    if (!nutriTemTabela(janela))
        return Seguir::Sair;
    const std::optional<DadosInfoProduto> dados = acougue::PassoDadosProduto(janela);
    if (!dados)
        return Seguir::Sair;
    const UnidadeQuantidade unidade = UnidadeDoTexto(dados->unidade).value_or(UnidadeQuantidade::Gramas);
    QString peso;
    if (unidade == UnidadeQuantidade::Unidades)
        peso = TextoQuantidade(FormatoQuantidade::PesoLiquido, dados->QUANTIDADES, unidade);
    else
        peso = nutricao::TextoPesoPesado(unidade == UnidadeQuantidade::Quilos ? dados->QUANTIDADES * 1000
                                                                                : dados->QUANTIDADES);
    peso = nutricao::PesoInformado(dados->QUANTIDADES, peso);
    nutriReabrir(*janela.QInfoAdicionais, "codproduto", CodigoProduto(janela));
    if (!janela.QDadosEmitente->isActive())
        janela.QDadosEmitente->open();
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frx6x9AcougueNutri"));
    blocos::FiguraConfigurada(R, {"Picture1"});
    OpcoesPassoImpressao opcoes;
    opcoes.antesDeCadaCopia = [&R, &dados, peso](int) {
        R.setVariable(QStringLiteral("descricao"), dados->DESCRICOES);
        R.setVariable(QStringLiteral("PESO"), peso);
        R.setVariable(QStringLiteral("DATAEMB"), dados->DATAFABRICACAO);
        R.setVariable(QStringLiteral("LOTE"), dados->origem);
    };
    opcoes.limparCamposAposVisualizacao = false;
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

// "11cm Largura x 7cm Altura = Acougue Produto": packing date, expiry from the shelf life, lot and seal.
Seguir BlocoAcougueProduto11x7(TFImprimeEtiqueta& janela)
{
    if (!nutriDataEmbalagem(janela))
        return Seguir::Sair;
    const QString validade = nutriValidadeDaEmbalagem(janela);
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frx11x7AcougueProd"));
    blocos::FiguraConfigurada(R, {"imgSelo"}, "imagemselosim");
    nutriReabrir(*janela.QInfoAdicionais, "codproduto", CodigoProduto(janela));
    nutriLoteEmitente(janela);
    PassoComPreparo(janela, R, [&janela, &R, validade] {
        R.setVariable(QStringLiteral("datafab"), janela.fabricacao);
        R.setVariable(QStringLiteral("validade"), validade);
    });
    return Seguir::Continuar;
}

} // namespace

QString ModeloDoCatalogo(const QString& configurado)
{
    static const QString comPonto = QStringLiteral("6cm Largura x 9cm Altura = 1 Etiqueta - Inf. Nutri.");
    return configurado == comPonto ? configurado.chopped(1) : configurado;
}

QList<QPair<int, BlocoModelo>> BlocosNutricao()
{
    return {
        {79, &Bloco10x4Ingredientes},    {96, &BlocoInfNutMOD2},       {127, &BlocoInfNutMOD3},
        {130, &Bloco10x4MOD2},           {152, &BlocoInfNutMOD4},      {153, &BlocoInfNutMOD5},
        {170, &BlocoTira3x2SIM},         {171, &BlocoAcougue5SIM},     {172, &BlocoAcougue6Nutri},
        {173, &BlocoNovaNutri6x9},       {174, &BlocoNutri11x7},       {184, &BlocoInfNutMOD6},
        {186, &BlocoInfNutMOD7},         {187, &BlocoInfNutMOD9},      {198, &BlocoInfNutriPesado},
        {214, &BlocoInfNutMOD8},         {215, &BlocoInfNut10x5MOD1},  {216, &Bloco4x4MOD13},
        {220, &Bloco10x4MOD3},           {223, &BlocoAcougueProduto11x7}, {224, &BlocoAcougueNutricional},
        {242, &Bloco8x4},                {243, &Bloco8x4MOD2},
    };
}

bool TemInformacaoNutricional(TFImprimeEtiqueta& janela)
{
    return nutriTemTabela(janela);
}
