/*
 * Creates the program's main window and then the remaining forms and data modules in the fixed
 * order of a sixty-entry table, binding each to its global variable. The main window comes from a
 * creator registered through DefinirCriadorJanelaPrincipal, or else TFImprimeEtiqueta when a
 * `Contexto` exists, or else a provisional window. It is kept in a guarded pointer that
 * DestruirFormularios deletes. Each creation function receives that window as `principal`. Forms
 * that need a connection take ZConnection1 of `Contexto`, or null when there is no context, while
 * the two data modules and DM1 are not created at all without one.
 */
#include "shell/CriacaoFormularios.h"

#include "Compartilhados/ORM/Controller/Configuracao2.h"
#include "Compartilhados/ORM/TDM1.h"
#include "a4/TFProdutosA4MOD2.h"
#include "a4/TFProdutosA4MOD3.h"
#include "a4/TFProdutosA4MOD4.h"
#include "controls/FuncoesUteis.h"
#include "apparel/TFEtiquetaDeComposicaoMOD2.h"
#include "apparel/TFEtiquetasComComposicao.h"
#include "apparel/TFProdutoEtiqueta8x6DuasCarreiras.h"
#include "apparel/TFReferenciaTamanho.h"
#include "apparel/TFSelecionaImagemEtiqueta.h"
#include "dialogs/TFPecasParaEtiqueta.h"
#include "dialogs/TFDatasFabVal.h"
#include "dialogs/TFPesquisaProdutoEtiqueta.h"
#include "dialogs/TFProdutosEtiqueta3x1Preco.h"
#include "dialogs/TFProdutosEtiqueta3x1Grade.h"
#include "dialogs/TFProdutos3x1Grade.h"
#include "dialogs/TFProdutosEtiquetaA4.h"
#include "dialogs/TFProdutosEtiquetaAdesivaA4.h"
#include "dialogs/TFProdutosEtiquetasAdesivas.h"
#include "dialogs/TFProdutosParaEtiqueta2x1.h"
#include "dialogs/TFProdutosParaEtiqueta2x1ComLogo.h"
#include "dialogs/TFProdutosParaEtiqueta2x1LogoTopo.h"
#include "dialogs/TFProdutosParaEtiqueta4x1.h"
#include "dialogs/TFInformacoesAdicionaisGondolaProduto.h"
#include "dialogs/TFDadosLote.h"
#include "dialogs/TFListaLote.h"
#include "dialogs/TFProdutosParaEtiquetaA4ComPeso.h"
#include "dialogs/TFQtdEtiqueta.h"
#include "dialogs/TFQuantidadeEtiqueta3x10.h"
#include "dialogs/TFDetalhesEtiquetaLogomarca.h"
#include "dialogs/TFNumeroPedido.h"
#include "dialogs/TFSelecionaCliente.h"
#include "dialogs/TFSelecionaGradeProdutoEtiqueta.h"
#include "dialogs/TFDadosMedicamento.h"
#include "dialogs/TFTesteQRCode.h"
#include "jobs/TFDetalhesProdutoEtiqueta.h"
#include "jobs/TFEtiquetaEsterelizacao.h"
#include "jobs/TFInformacoesLoteProdutoEtiqueta.h"
#include "jobs/CartazOferta.h"
#include "jobs/TFEtiquetaAvulsaMod1.h"
#include "jobs/TFEtiquetaAvulsaOtica.h"
#include "jobs/TFEtiquetaCliente.h"
#include "jobs/TFEtiquetaNF.h"
#include "jobs/TFListaProdutosMarcador.h"
#include "jobs/TFListaSelecionaProdutoEtiqueta.h"
#include "jobs/TFProdutosPrecoAlteradoEtiqueta.h"
#include "jobs/TFSelecionaImpressoraImpressao.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoAplicacao.h"
#include "shell/JanelaPrincipalProvisoria.h"
#include "shell/TFAvisoEtiquetaMobile.h"
#include "shell/TDMModelosEtiqueta.h"
#include "shell/TDMConexao.h"
#include "shell/TDMGeralEtiqueta.h"
#include "shell/TFConfiguracao.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QLoggingCategory>
#include <QPointer>

// Warnings about forms that could not be created go to this category, so they can be filtered by
// its name.
Q_LOGGING_CATEGORY(lcFormularios, "etiqueta.formularios")

namespace {

// Function-local static, built on first use and kept for the run; it stays empty until
// DefinirCriadorJanelaPrincipal stores a creator in it.
CriadorJanelaPrincipal& criadorJanelaPrincipal()
{
    static CriadorJanelaPrincipal criador;
    return criador;
}

// QPointer turns null by itself when the widget is destroyed elsewhere, so DestruirFormularios
// never deletes the same window twice.
QPointer<QWidget>& janelaPrincipal()
{
    static QPointer<QWidget> janela;
    return janela;
}

// The label forms live as long as the main window: it owns them.
void criarFConfiguracao(QWidget* principal) { vcl::bindFormVariable(FConfiguracao, new TFConfiguracao(principal)); }
void criarFQtdEtiqueta(QWidget* principal) { vcl::bindFormVariable(FQtdEtiqueta, new TFQtdEtiqueta(principal)); }
// Entries like this one hand `principal` to a function from the form's header rather than binding
// a new object here.
void criarFQuantidadeEtiqueta3x10(QWidget* principal) { CaixaQuantidadeEtiqueta3x10(principal); }
void criarFDetalhesEtiquetaLogomarca(QWidget* principal) { CaixaDetalhesEtiquetaLogomarca(principal); }
void criarFNumeroPedido(QWidget* principal) { CaixaNumeroPedido(principal); }
void criarFProdutosParaEtiqueta2x1(QWidget* principal) { SeletorProdutos2x1(principal); }
void criarFProdutosParaEtiqueta2x1ComLogo(QWidget* principal) { SeletorProdutos2x1ComLogo(principal); }
void criarFProdutosParaEtiqueta4x1(QWidget* principal) { SeletorProdutos4x1(principal); }
void criarFProdutosParaEtiqueta2x1LogoTopo(QWidget* principal) { SeletorProdutos2x1LogoTopo(principal); }
void criarFProdutosEtiqueta3x1Preco(QWidget* principal) { SeletorProdutos3x1Preco(principal); }
void criarFProdutosEtiqueta3x1Grade(QWidget* principal) { SeletorProdutos3x1Grade(principal); }
void criarFProdutos3x1Grade(QWidget* principal) { SeletorProdutosGrade3x1(principal); }
void criarFProdutosA4MOD2(QWidget* principal) { CompositorA4MOD2(principal); }
void criarFProdutosA4MOD3(QWidget* principal) { CompositorA4MOD3(principal); }
// Five forms go through vcl::ensureForm with their global variable and `principal` instead of
// bindFormVariable.
void criarFProdutosA4MOD4(QWidget* principal) { vcl::ensureForm(FProdutosA4MOD4, principal); }
void criarFProdutosParaEtiquetaA4ComPeso(QWidget* principal) { SeletorProdutosA4ComPeso(principal); }
void criarFProdutosEtiquetaA4(QWidget* principal) { SeletorProdutosEtiquetaA4(principal); }
void criarFProdutosEtiquetaAdesivaA4(QWidget* principal) { SeletorProdutosAdesivaA4(principal); }
void criarFProdutosEtiquetasAdesivas(QWidget* principal) { SeletorProdutosEtiquetasAdesivas(principal); }
void criarFPesquisaProdutoEtiqueta(QWidget* principal) { vcl::ensureForm(FPesquisaProdutoEtiqueta, principal); }
void criarFEtiquetasComComposicao(QWidget* principal) { FormularioComposicao(principal); }
void criarFEtiquetaDeComposicaoMOD2(QWidget* principal) { FormularioComposicaoMOD2(principal); }
void criarFPecasParaEtiqueta(QWidget* principal) { CaixaPecasParaEtiqueta(principal); }
void criarFReferenciaTamanho(QWidget* principal) { CaixaReferenciaTamanho(principal); }
void criarFProdutoEtiqueta8x6DuasCarreiras(QWidget* principal) { SeletorProdutoEtiqueta8x6(principal); }
void criarFSelecionaImagemEtiqueta(QWidget* principal) { vcl::ensureForm(FSelecionaImagemEtiqueta, principal); }
void criarFTesteQRCode(QWidget* principal) { vcl::ensureForm(FTesteQRCode, principal); }
void criarFDadosMedicamento(QWidget* principal) { vcl::ensureForm(FDadosMedicamento, principal); }
void criarFAvisoEtiquetaMobile(QWidget* principal)
{
    vcl::bindFormVariable(FAvisoEtiquetaMobile, new TFAvisoEtiquetaMobile(principal));
}

// The pickers and the general data module work on the main window's connection.
void criarFSelecionaCliente(QWidget* principal)
{
    // Without `Contexto` the picker is still created, only with a null connection instead of being
    // skipped.
    vcl::bindFormVariable(FSelecionaCliente,
                          new TFSelecionaCliente(principal, Contexto ? &Contexto->ZConnection1 : nullptr));
}
void criarDMGeralEtiqueta(QWidget* principal)
{
    // Unlike the pickers, the data module is not created at all without a context, so
    // DMGeralEtiqueta is not bound here then.
    if (Contexto)
        vcl::bindFormVariable(DMGeralEtiqueta, new TDMGeralEtiqueta(&Contexto->ZConnection1, principal));
}
void criarFDadosLote(QWidget* principal)
{
    vcl::bindFormVariable(FDadosLote, new TFDadosLote(principal, Contexto ? &Contexto->ZConnection1 : nullptr));
}
void criarFListaLote(QWidget* principal)
{
    vcl::bindFormVariable(FListaLote, new TFListaLote(principal, Contexto ? &Contexto->ZConnection1 : nullptr));
}
void criarFSelecionaGradeProdutoEtiqueta(QWidget* principal)
{
    vcl::bindFormVariable(FSelecionaGradeProdutoEtiqueta,
                          new TFSelecionaGradeProdutoEtiqueta(principal, Contexto ? &Contexto->ZConnection1 : nullptr));
}
void criarFDatasFabVal(QWidget* principal)
{
    vcl::bindFormVariable(FDatasFabVal, new TFDatasFabVal(principal, Contexto ? &Contexto->ZConnection1 : nullptr));
}

// The self-printing label forms read the main window's product and print context; they live with it.
void criarFInformacoesLoteProdutoEtiqueta(QWidget* principal)
{
    vcl::bindFormVariable(FInformacoesLoteProdutoEtiqueta, new TFInformacoesLoteProdutoEtiqueta(principal));
}
void criarFDetalhesProdutoEtiqueta(QWidget* principal)
{
    vcl::bindFormVariable(FDetalhesProdutoEtiqueta, new TFDetalhesProdutoEtiqueta(principal));
}
void criarFEtiquetaEsterelizacao(QWidget* principal)
{
    vcl::bindFormVariable(FEtiquetaEsterelizacao, new TFEtiquetaEsterelizacao(principal));
}
void criarFInformacoesAdicionaisGondolaProduto(QWidget* principal)
{
    vcl::bindFormVariable(FInformacoesAdicionaisGondolaProduto, new TFInformacoesAdicionaisGondolaProduto(principal));
}

// The two loose-label forms here and the optical one below are given only `principal`, no
// connection.
void criarFEtiquetaAvulsaMod6(QWidget* principal)
{
    vcl::bindFormVariable(FEtiquetaAvulsaMod6, new TFEtiquetaAvulsaMod6(principal));
}
void criarFEtiquetaAvulsaBlackFriday(QWidget* principal)
{
    vcl::bindFormVariable(FEtiquetaAvulsaBlackFriday, new TFEtiquetaAvulsaBlackFriday(principal));
}

// The label job forms work on the main window's connection.
void criarFListaProdutosMarcador(QWidget* principal)
{
    vcl::bindFormVariable(FListaProdutosMarcador,
                          new TFListaProdutosMarcador(principal, Contexto ? &Contexto->ZConnection1 : nullptr));
}

// Same rule as the pickers: with no context the form is built with a null connection.
void criarFEtiquetaAvulsaMod1(QWidget* principal)
{
    vcl::bindFormVariable(FEtiquetaAvulsaMod1,
                          new TFEtiquetaAvulsaMod1(principal, Contexto ? &Contexto->ZConnection1 : nullptr));
}
void criarFEtiquetaAvulsaOtica(QWidget* principal)
{
    vcl::bindFormVariable(FEtiquetaAvulsaOtica, new TFEtiquetaAvulsaOtica(principal));
}
void criarFEtiquetaNF(QWidget* principal)
{
    vcl::bindFormVariable(FEtiquetaNF, new TFEtiquetaNF(principal, Contexto ? &Contexto->ZConnection1 : nullptr));
}
void criarFEtiquetaCliente(QWidget* principal)
{
    vcl::bindFormVariable(FEtiquetaCliente,
                          new TFEtiquetaCliente(principal, Contexto ? &Contexto->ZConnection1 : nullptr));
}

// The list printing and the changed-price window work on the main window's connection.
void criarFListaSelecionaProdutoEtiqueta(QWidget* principal)
{
    vcl::bindFormVariable(FListaSelecionaProdutoEtiqueta, new TFListaSelecionaProdutoEtiqueta(principal));
}
void criarFSelecionaImpressoraImpressao(QWidget* principal)
{
    vcl::bindFormVariable(FSelecionaImpressoraImpressao, new TFSelecionaImpressoraImpressao(principal));
}
void criarFProdutosPrecoAlteradoEtiqueta(QWidget* principal)
{
    vcl::bindFormVariable(FProdutosPrecoAlteradoEtiqueta, new TFProdutosPrecoAlteradoEtiqueta(principal));
}

// The model catalogue reads the main window's connection; it lives as long as the main window.
void criarDMModelosEtiqueta(QWidget* principal)
{
    // Skipped without a context, as with DMGeralEtiqueta, so this constructor is never given a
    // null connection.
    if (Contexto)
        vcl::bindFormVariable(DMModelosEtiqueta, new TDMModelosEtiqueta(&Contexto->ZConnection1, principal));
}

// The framework's data module hands out the main connection; the full-screen alert setting is read through it.
void criarDM1(QWidget* principal)
{
    // Without a context nothing is bound and the alert setting keeps whatever value it had.
    if (!Contexto)
        return;
    // The lambda captures nothing and reads the global `Contexto` on each call, so it returns the
    // connection of whichever context is current when DM1 asks, not one fixed at creation.
    vcl::bindFormVariable(DM1, new TDM1([]() -> db::Connection& { return Contexto->ZConnection1; }, principal));
    // Assigned only after DM1 is bound, and only when a context exists.
    configuracaoAlerta().alertaTelaCheia = AlertaTelaCheia;
}

} // namespace

// Built once, on the first call, as a function-local static. Positions run from 1 to 60 without
// gaps. Nine entries have a null creator: position 1 and eight forms not built. So at most 51
// creators run.
const std::vector<CriacaoFormulario>& OrdemCriacaoFormularios()
{
    // CriarFormularios walks this vector in stored order, not by `posicao`. So DM1 at position 60
    // is bound after every other entry, and the data modules at 41 and 42 come after every form
    // listed before them.
    static const std::vector<CriacaoFormulario> ordem = {
        {1, "TFImprimeEtiqueta", nullptr}, // see DefinirCriadorJanelaPrincipal
        {2, "TFConfiguracao", &criarFConfiguracao},
        {3, "TFQtdEtiqueta", &criarFQtdEtiqueta},
        {4, "TFEtiquetaAvulsaMod1", &criarFEtiquetaAvulsaMod1},
        {5, "TFQuantidadeEtiqueta3x10", &criarFQuantidadeEtiqueta3x10},
        {6, "TFEtiquetaAvulsaMod6", &criarFEtiquetaAvulsaMod6},
        {7, "TFEtiquetaNF", &criarFEtiquetaNF},
        {8, "TFDetalhesEtiquetaLogomarca", &criarFDetalhesEtiquetaLogomarca},
        {9, "TFProdutosParaEtiqueta2x1", &criarFProdutosParaEtiqueta2x1},
        {10, "TFProdutosParaEtiqueta2x1ComLogo", &criarFProdutosParaEtiqueta2x1ComLogo},
        {11, "TFProdutosParaEtiqueta4x1", &criarFProdutosParaEtiqueta4x1},
        {12, "TFProdutosParaEtiqueta2x1LogoTopo", &criarFProdutosParaEtiqueta2x1LogoTopo},
        {13, "TFNumeroPedido", &criarFNumeroPedido},
        {14, "TFProdutosEtiqueta3x1Preco", &criarFProdutosEtiqueta3x1Preco},
        {15, "TFEtiquetaAvulsaBlackFriday", &criarFEtiquetaAvulsaBlackFriday},
        {16, "TFProdutosEtiquetaA4", &criarFProdutosEtiquetaA4},
        {17, "TFDatasFabVal", &criarFDatasFabVal},
        {18, "TFProdutosEtiquetaAdesivaA4", &criarFProdutosEtiquetaAdesivaA4},
        {19, "TFProdutosEtiquetasAdesivas", &criarFProdutosEtiquetasAdesivas},
        {20, "TFPesquisaProdutoEtiqueta", &criarFPesquisaProdutoEtiqueta},
        {21, "TFEtiquetaAvulsaOtica", &criarFEtiquetaAvulsaOtica},
        {22, "TFEtiquetasComComposicao", &criarFEtiquetasComComposicao},
        {23, "TFValoresProdutosEtiqueta", nullptr},
        {24, "TFSelecionaImagemEtiqueta", &criarFSelecionaImagemEtiqueta},
        {25, "TFValorEtiqueta", nullptr},
        {26, "TFSelecionaCliente", &criarFSelecionaCliente},
        {27, "TFProdutosA4MOD2", &criarFProdutosA4MOD2},
        {28, "TFListaProdutosMarcador", &criarFListaProdutosMarcador},
        {29, "TFProdutosEtiqueta3x1Grade", &criarFProdutosEtiqueta3x1Grade},
        {30, "TFEtiquetaCliente", &criarFEtiquetaCliente},
        {31, "TFProdutosPrecoAlteradoEtiqueta", &criarFProdutosPrecoAlteradoEtiqueta},
        {32, "TFEtiquetaDeComposicaoMOD2", &criarFEtiquetaDeComposicaoMOD2},
        {33, "TFAvisoEtiquetaMobile", &criarFAvisoEtiquetaMobile},
        {34, "TFEtiqueta10x5Mod3", nullptr},
        {35, "TFVerificaPrecoProdutoEtiqueta", nullptr},
        {36, "TFProdutos3x1Grade", &criarFProdutos3x1Grade},
        {37, "TFProdutosA4MOD3", &criarFProdutosA4MOD3},
        {38, "TFListaSelecionaProdutoEtiqueta", &criarFListaSelecionaProdutoEtiqueta},
        {39, "TFSelecionaImpressoraImpressao", &criarFSelecionaImpressoraImpressao},
        {40, "TFTesteQRCode", &criarFTesteQRCode},
        {41, "TDMGeralEtiqueta", &criarDMGeralEtiqueta},
        {42, "TDMModelosEtiqueta", &criarDMModelosEtiqueta},
        {43, "TFSelecionaGradeProdutoEtiqueta", &criarFSelecionaGradeProdutoEtiqueta},
        {44, "TFInformacoesAdicionaisGondolaProduto", &criarFInformacoesAdicionaisGondolaProduto},
        {45, "TFPecasParaEtiqueta", &criarFPecasParaEtiqueta},
        {46, "TFProdutosParaEtiquetaA4ComPeso", &criarFProdutosParaEtiquetaA4ComPeso},
        {47, "TFProdutosA4MOD4", &criarFProdutosA4MOD4},
        {48, "TFInformacoesLoteProdutoEtiqueta", &criarFInformacoesLoteProdutoEtiqueta},
        {49, "TFDetalhesProdutoEtiqueta", &criarFDetalhesProdutoEtiqueta},
        {50, "Tfdatahora", nullptr},
        {51, "TFReferenciaTamanho", &criarFReferenciaTamanho},
        {52, "TFInfoProdutos", nullptr},
        {53, "TFDadosMedicamento", &criarFDadosMedicamento},
        {54, "TFMensagemEtiqueta", nullptr},
        {55, "TFDadosLote", &criarFDadosLote},
        {56, "TFProdutoEtiqueta8x6DuasCarreiras", &criarFProdutoEtiqueta8x6DuasCarreiras},
        {57, "TFEtiquetaEsterelizacao", &criarFEtiquetaEsterelizacao},
        {58, "TFInfoProdutosMod21", nullptr},
        {59, "TFListaLote", &criarFListaLote},
        {60, "TDM1", &criarDM1},
    };
    return ordem;
}

// Takes effect only if called before CriarFormularios. Passing an empty function clears the
// registration, and the built-in choice of window applies again.
void DefinirCriadorJanelaPrincipal(CriadorJanelaPrincipal criador) { criadorJanelaPrincipal() = std::move(criador); }

QWidget* CriarFormularios()
{
    // Three cases; the first that matches wins. A registered creator's result is used as it is,
    // even a null one. Next comes TFImprimeEtiqueta, bound to FImprimeEtiqueta, when a context
    // exists. Last is a provisional window, built with no arguments and bound to no form variable.
    QWidget* principal = nullptr;
    // A std::function tests true only when a creator was stored and not cleared since.
    if (criadorJanelaPrincipal()) {
        principal = criadorJanelaPrincipal()();
    } else if (Contexto) {
        auto* janela = new TFImprimeEtiqueta(Contexto);
        vcl::bindFormVariable(FImprimeEtiqueta, janela);
        principal = janela;
    } else {
        principal = new JanelaPrincipalProvisoria();
    }
    // Stored in the QPointer so DestruirFormularios deletes exactly this window; a null result
    // stays null.
    janelaPrincipal() = principal;
    // Position 1 is skipped because the main window was made above, and null creators belong to
    // forms not built. If `principal` is null, every form receives a null main window.
    for (const CriacaoFormulario& f : OrdemCriacaoFormularios()) {
        if (f.posicao == 1 || !f.criar)
            continue;
        // Each creation has its own try, so a throwing creator skips only its entry: the forms
        // before it stay and the ones after it are still created.
        try {
            f.criar(principal);
        } catch (...) {
            // current_exception also reaches exceptions not derived from std::exception, which
            // catch (...) otherwise leaves without any message.
            const QString motivo = vcl::exceptionMessage(std::current_exception());
            // noquote() prints the reason without the quotes and escapes that QDebug adds to a
            // QString by default.
            qCWarning(lcFormularios).noquote() << "não foi possível criar" << f.classe << ":" << motivo;
            // Writing the log has its own guard. If GravarLogFuncao throws, that error is dropped,
            // so a failed log cannot stop the remaining creations, and the warning above has
            // already been written.
            try {
                // The action text carries the entry's class name, for example "Criação de
                // TFEtiquetaNF" when position 7 fails.
                GravarLogFuncao(QStringLiteral("Criação de %1").arg(QLatin1String(f.classe)), motivo, false, false);
            } catch (...) {
            }
        }
    }
    // Returned even when some forms failed; the failures only show in the log.
    return principal;
}

void DestruirFormularios()
{
    // When the window is already gone, data() is null and the delete does nothing. The forms it
    // owns go with it.
    delete janelaPrincipal().data();
    janelaPrincipal() = nullptr;
    // Released after the main window is deleted. DMConexao is freed here although no entry of the
    // table creates it.
    vcl::freeForm(FConfiguracao);
    vcl::freeForm(DMConexao);
}
