/*
 * Prints the composition tags of the form by model: ImprimirComposicao matches the model name and
 * runs one job, and each job turns the form's fibre shares into a text and a care-picture name per
 * tag (three tags for the 3,3 model, four for the rest) through the composicao rules. Each job
 * writes these into the form's composicao and imagem arrays, then copies them into the layout's
 * variables and picture objects and hands the layout to imprimirOuVisualizarComposicao. The jobs
 * that pick pictures first set the form's etiqueta marks, which SelecionarImagensComposicao works
 * from. A failed share check shows a message and returns before anything prints.
 */
#include "apparel/ImpressaoComposicao.h"

#include "apparel/PastaImagensComposicao.h"
#include "apparel/TFEtiquetasComComposicao.h"
#include "apparel/TFSelecionaImagemEtiqueta.h"
#include "apparel/rules/RegrasComposicao.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "jobs/ImprimirLayout.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutObject.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/vcl/Dialogs.h"
#include "shell/ContextoImpressao.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

using composicao::Fibras;

// Owner names passed to report::layout: the 5 cm job looks its layout up under donoModelos, the
// 3,3, MOD 2 and MOD 6 jobs under donoComposicao, and the Tag 4x1 job takes its owner from
// LayoutTag4x1.
const QString donoComposicao = QStringLiteral("TFEtiquetasComComposicao");
const QString donoModelos = QStringLiteral("TDMModelosEtiqueta");

// Numbers from 1 while tags are indexed from 0: ("composicao", 0) gives "composicao1" and
// ("composicao", 3) gives "composicao4".
QString numeradoComposicao(const char* nome, int n)
{
    return QString::fromLatin1(nome) + QString::number(n + 1);
}

// Nothing of an earlier job shows: every picture object of the layout starts empty.
void limparFigurasComposicao(report::Layout& R)
{
    for (report::LayoutObject* o : R.objects())
        if (o->kind() == report::ObjectKind::Picture)
            o->setPictureFile(QString());
}

// A missing object is skipped and the file is not checked, so a logo that cannot be found never
// raises an error here, unlike the care pictures loaded through CarregarImagemComposicao.
void carregarFiguraComposicao(report::Layout& R, const QString& objeto, const QString& caminho)
{
    if (report::LayoutObject* o = R.findObject(objeto))
        o->setPictureFile(caminho);
}

// A care picture: one missing from the picture folder says where it was looked for and how to set it.
void carregarCuidadoComposicao(report::Layout& R, const QString& objeto, const QString& caminho)
{
    if (report::LayoutObject* o = R.findObject(objeto))
        CarregarImagemComposicao(*o, caminho);
}

// Direct printing asks the copies every time; closing the copies dialog by its window prints nothing.
int imprimirOuVisualizarComposicao(report::Layout& R, bool sempreVisualiza)
{
    // The MOD 6 and 5 cm jobs pass true and take no print configuration (Nenhuma); the others take
    // it from the print context. Every job reaches ImprimirLayout with QuantidadeImpressao set
    // back to 0 first.
    OpcoesImprimirLayout opcoes;
    opcoes.origem = sempreVisualiza ? OrigemConfiguracao::Nenhuma : OrigemConfiguracao::Contexto;
    opcoes.testeModo = TesteModo::DiretaSenaoVisualiza;
    opcoes.origemCopias = OrigemCopias::Dialogo;
    opcoes.dialogoNaVisualizacao = true;
    ContextoImpressao.QuantidadeImpressao = 0;
    return ImprimirLayout(R, opcoes);
}

// A disabled size field prints as an empty text, whatever it still holds.
QString tamanhoComposicao(const TFEtiquetasComComposicao& form, int n)
{
    return form.edttamanho[n]->isEnabled() ? form.edttamanho[n]->text() : QString();
}

// The 3,3 tag and the standard Tag 4x1 table print the shares as typed: a tag whose `fibras` first shares add
// up to more than the whole piece (60 % and 60 %) is refused, and nothing prints.
bool somasAteCem(const TFEtiquetasComComposicao& form, int tags, int fibras)
{
    // Stops at the first failing tag and names it from 1, so a failure at index 1 reports tag 2.
    // The 3,3 job checks three tags over four fibres, the standard Tag 4x1 job four tags over
    // NumeroFibras.
    for (int n = 0; n < tags; ++n) {
        if (!composicao::SomaAteCem(form.FibrasDaTag(n), fibras)) {
            vcl::showMessage(composicao::MensagemComposicaoInvalida(n + 1));
            return false;
        }
    }
    return true;
}

void job33(TFEtiquetasComComposicao& form)
{
    // The check runs before the layout is looked up, so a refused tag leaves the layout and the
    // form untouched.
    if (!somasAteCem(form, 3, 4))
        return;
    report::Layout& R = report::layout(donoComposicao, QStringLiteral("frxRTag3x1compcomtamanho"));
    limparFigurasComposicao(R);
    // The alternative company name is split in two; the form keeps both parts, and they reach the
    // layout as razaosocialnome1 and razaosocialnome2.
    const composicao::RazaoSocialDividida nome =
        composicao::DividirRazaoSocial(ConfiguracaoTexto(QStringLiteral("razaosocialnomealternativo")));
    form.razaosocialparte1 = nome.parte1;
    form.razaosocialparte2 = nome.parte2;
    const QString logo = ConfiguracaoTexto(QStringLiteral("imagemproduto")).trimmed();
    // The logo goes to the odd objects Picture1, Picture3 and Picture5; the care pictures below
    // use 2 * n + 1, which numeradoComposicao turns into Picture2, Picture4 and Picture6 for n =
    // 0, 1, 2.
    for (const char* objeto : {"Picture1", "Picture3", "Picture5"})
        carregarFiguraComposicao(R, QLatin1String(objeto), logo);
    for (int n = 0; n < 3; ++n) {
        form.composicao[n] = composicao::Texto33(form.FibrasDaTag(n));
        // All three 3,3 tags get the same care picture, whatever their fibres.
        form.imagem[n] = CaminhoImagemComposicao(composicao::ImagemTag33());
        R.setVariable(numeradoComposicao("composicao", n), form.composicao[n]);
        R.setVariable(numeradoComposicao("tamanho", n), tamanhoComposicao(form, n));
        carregarCuidadoComposicao(R, numeradoComposicao("Picture", 2 * n + 1), form.imagem[n]);
    }
    R.setVariable(QStringLiteral("razaosocialnome1"), form.razaosocialparte1);
    R.setVariable(QStringLiteral("razaosocialnome2"), form.razaosocialparte2);
    imprimirOuVisualizarComposicao(R, false);
}

void jobMOD2(TFEtiquetasComComposicao& form)
{
    // The switch only picks between two layouts; emitente and cnpjcpf are set from the alternative
    // issuer configuration either way. MOD 2 runs no share check.
    const bool alternativo = ConfiguracaoLigada(QStringLiteral("utilizaremitentealternativo"));
    report::Layout& R = report::layout(donoComposicao, alternativo
                                                           ? QStringLiteral("frxRTag4x1semtamanhoEmitenteAlternativoMOD2")
                                                           : QStringLiteral("frxRTag4x1composicaoLogoTopo"));
    limparFigurasComposicao(R);
    for (int n = 0; n < 4; ++n) {
        // Each tag's text and picture depend on its fibres and on its own "detalhe" check box.
        const composicao::TextoImagem r = composicao::RegraMOD2(form.FibrasDaTag(n), form.detalhe[n]->isChecked());
        form.composicao[n] = r.texto;
        form.imagem[n] = CaminhoImagemComposicao(r.imagem);
        R.setVariable(numeradoComposicao("composicao", n), form.composicao[n]);
        R.setVariable(numeradoComposicao("tamanho", n), tamanhoComposicao(form, n));
        carregarCuidadoComposicao(R, numeradoComposicao("Picture", n), form.imagem[n]);
    }
    R.setVariable(QStringLiteral("emitente"), ConfiguracaoTexto(QStringLiteral("razaosocialnomealternativo")));
    R.setVariable(QStringLiteral("cnpjcpf"), ConfiguracaoTexto(QStringLiteral("cnpjcpfalternativo")));
    imprimirOuVisualizarComposicao(R, false);
}

// The sum rule of MOD 6 and the 5 cm tag: each tag's text is built right after its own check passes.
bool textosComSomaCem(TFEtiquetasComComposicao& form, QString (*texto)(const Fibras&))
{
    // Unlike somasAteCem, SomaCem judges the whole fibre set. A tag that passes has its composicao
    // text overwritten before the next is checked, so a failure at tag 3 leaves tags 1 and 2 with
    // new texts and returns false.
    for (int n = 0; n < 4; ++n) {
        const Fibras f = form.FibrasDaTag(n);
        if (!composicao::SomaCem(f)) {
            vcl::showMessage(composicao::MensagemComposicaoInvalida(n + 1));
            return false;
        }
        form.composicao[n] = texto(f);
    }
    return true;
}

// The user picks every tag's picture; a confirmed empty slot prints none.
void escolherImagensTodas(TFEtiquetasComComposicao& form, const QString& modelo)
{
    // All four marks are set, so the picture selection offers every tag and none keeps a mark from
    // an earlier job.
    form.etiqueta = {true, true, true, true};
    SelecionarImagensComposicao(modelo);
}

void jobMOD6(TFEtiquetasComComposicao& form, const QString& modelo)
{
    // The layout and the three configuration texts are read before the check; when it fails they
    // are simply dropped and nothing prints.
    report::Layout& R = report::layout(donoComposicao, QStringLiteral("frxComposicao4x1"));
    const QString cnpj = ConfiguracaoTexto(QStringLiteral("cnpjcpfalternativo"));
    const QString emitente = ConfiguracaoTexto(QStringLiteral("razaosocialnomealternativo"));
    const QString rodape = ConfiguracaoTexto(QStringLiteral("rodapeetiquetas"));
    if (!textosComSomaCem(form, &composicao::TextoMOD6))
        return;
    escolherImagensTodas(form, modelo);
    limparFigurasComposicao(R);
    // The captions Memo19 to Memo22 show only when a CNPJ is configured; they are hidden when it
    // is empty.
    for (const char* legenda : {"Memo19", "Memo20", "Memo21", "Memo22"})
        if (report::LayoutObject* o = R.findObject(QLatin1String(legenda)))
            o->setVisible(!cnpj.isEmpty());
    for (int n = 0; n < 4; ++n) {
        R.setVariable(numeradoComposicao("tamanho", n), tamanhoComposicao(form, n));
        R.setVariable(numeradoComposicao("CNPJ", n), cnpj);
        R.setVariable(numeradoComposicao("emitente", n), emitente);
        R.setVariable(numeradoComposicao("composicao", n), form.composicao[n]);
        R.setVariable(numeradoComposicao("Rodape", n), rodape);
        carregarCuidadoComposicao(R, numeradoComposicao("Picture", n), form.imagem[n]);
    }
    imprimirOuVisualizarComposicao(R, true);
}

void job5cm(TFEtiquetasComComposicao& form, const QString& modelo)
{
    // The 5 cm layout is looked up under donoModelos, not under the composition form's owner.
    report::Layout& R = report::layout(donoModelos, QStringLiteral("frxComposicao5x2"));
    if (!textosComSomaCem(form, &composicao::Texto5cm))
        return;
    escolherImagensTodas(form, modelo);
    limparFigurasComposicao(R);
    const QString logo = ConfiguracaoTexto(QStringLiteral("imagemproduto")).trimmed();
    for (int n = 0; n < 4; ++n) {
        R.setVariable(numeradoComposicao("tamanho", n), tamanhoComposicao(form, n));
        R.setVariable(numeradoComposicao("composicao", n), form.composicao[n]);
        // The description follows the size rule: a disabled field prints empty.
        R.setVariable(numeradoComposicao("descricao", n), form.desc[n]->isEnabled() ? form.desc[n]->text() : QString());
        // The same trimmed logo path goes into LOGO1 to LOGO4, loaded without the missing-file
        // check.
        carregarFiguraComposicao(R, numeradoComposicao("LOGO", n), logo);
        carregarCuidadoComposicao(R, numeradoComposicao("Picture", n), form.imagem[n]);
    }
    imprimirOuVisualizarComposicao(R, true);
}

bool perguntaSimComposicao(const QString& texto)
{
    // Only a Yes answer counts; No, or any other return, gives false.
    return vcl::messageBox(texto, QStringLiteral("Confirmar Modelo"), vcl::MB_YESNO | vcl::MB_ICONQUESTION) ==
           vcl::IDYES;
}

void jobTag4x1(TFEtiquetasComComposicao& form)
{
    // The fibres are read once; the rules, the questions and the mark dialog all work from this
    // copy.
    const composicao::QuatroTags tags = form.FibrasDasTags();
    // The marks are cleared, so only a rule that returns marcar, or the dialog below, marks a tag.
    form.etiqueta = {};
    // Diverse-apparel tags take their own rule with no share check and no questions.
    if (ConfiguracaoLigada(QStringLiteral("etiquetaconfeccaodiversa"))) {
        for (int n = 0; n < 4; ++n) {
            const composicao::TextoImagem r = composicao::RegraConfeccaoDiversa(tags[n]);
            form.composicao[n] = r.texto;
            form.imagem[n] = CaminhoImagemComposicao(r.imagem);
        }
    } else {
        if (!somasAteCem(form, 4, composicao::NumeroFibras))
            return;
        composicao::OpcoesTag4x1 opcoes;
        opcoes.personalizada = ConfiguracaoLigada(QStringLiteral("utilizaretiqueta4x1personalizada"));
        // Each question is asked at most once for the whole sheet, and only when the rule says
        // some tag needs it; the answer then goes into opcoes, which every tag's rule receives.
        if (composicao::PerguntarAlgodao(tags))
            opcoes.respostaAlgodao = perguntaSimComposicao(composicao::PerguntaAlgodao());
        if (composicao::PerguntarPoliElastano(tags))
            opcoes.respostaPoliElastano = perguntaSimComposicao(composicao::PerguntaPoliElastano());
        for (int n = 0; n < 4; ++n) {
            const composicao::ResultadoTag4x1 r = composicao::RegraPadraoTag4x1(tags[n], opcoes);
            form.composicao[n] = r.saida.texto;
            form.imagem[n] = CaminhoImagemComposicao(r.saida.imagem);
            if (r.marcar)
                form.etiqueta[n] = true;
        }
    }
    // The dialog may change the marks; the picture selection runs only if at least one tag stays
    // marked, and it is given an empty model name.
    if (ConfiguracaoLigada(QStringLiteral("perguntarimagemcomposicao"))) {
        form.etiqueta = composicao::MarcasDialogo(form.etiqueta, tags);
        if (form.etiqueta[0] || form.etiqueta[1] || form.etiqueta[2] || form.etiqueta[3])
            SelecionarImagensComposicao(QString());
    }

    // Both the owner and the name of the layout come from four configuration switches.
    const composicao::LayoutEscolhido escolhido =
        composicao::LayoutTag4x1(ConfiguracaoLigada(QStringLiteral("utilizaremitentealternativo")),
                                 ConfiguracaoLigada(QStringLiteral("etiqueta4x1comtamanho")),
                                 ConfiguracaoLigada(QStringLiteral("utilizaretiqueta4x1personalizada")),
                                 ConfiguracaoLigada(QStringLiteral("exibirlogoetiquetacomposicao")));
    report::Layout& R = report::layout(escolhido.dono, escolhido.nome);
    limparFigurasComposicao(R);
    const QString rodape = ConfiguracaoTexto(QStringLiteral("rodapeetiquetas"));
    for (int n = 0; n < 4; ++n) {
        R.setVariable(numeradoComposicao("composicao", n), form.composicao[n]);
        R.setVariable(numeradoComposicao("tamanho", n), tamanhoComposicao(form, n));
        carregarCuidadoComposicao(R, numeradoComposicao("Picture", n), form.imagem[n]);
    }
    R.setVariable(QStringLiteral("emitente"), ConfiguracaoTexto(QStringLiteral("razaosocialnomealternativo")));
    R.setVariable(QStringLiteral("cnpjcpf"), ConfiguracaoTexto(QStringLiteral("cnpjcpfalternativo")));
    // The same footer text fills both rodape1 and site.
    R.setVariable(QStringLiteral("rodape1"), rodape);
    R.setVariable(QStringLiteral("site"), rodape);
    imprimirOuVisualizarComposicao(R, false);
}

} // namespace

QString MensagemModeloSemComposicao()
{
    return QStringLiteral("Modelo sem etiqueta de composição definida!");
}

void ImprimirComposicao(TFEtiquetasComComposicao& form, const QString& modelo)
{
    using namespace modeloscomposicao;
    // Exact string comparison; a name matching none of the five models shows the message and
    // prints nothing.
    if (modelo == Tag33())
        job33(form);
    else if (modelo == Tag4x1())
        jobTag4x1(form);
    else if (modelo == Tag4x1MOD2())
        jobMOD2(form);
    else if (modelo == Tag4x1MOD6())
        jobMOD6(form, modelo);
    else if (modelo == Tag5cm())
        job5cm(form, modelo);
    else
        vcl::showMessage(MensagemModeloSemComposicao());
}
