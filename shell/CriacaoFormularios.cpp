#include "shell/CriacaoFormularios.h"

#include "Compartilhados/ORM/Controller/Configuracao2.h"
#include "Compartilhados/ORM/TDM1.h"
#include "controls/FuncoesUteis.h"
#include "apparel/TFEtiquetasComComposicao.h"
#include "apparel/TFSelecionaImagemEtiqueta.h"
#include "dialogs/TFPesquisaProdutoEtiqueta.h"
#include "dialogs/TFProdutosEtiqueta3x1Preco.h"
#include "dialogs/TFProdutosParaEtiqueta2x1.h"
#include "dialogs/TFProdutosParaEtiqueta2x1ComLogo.h"
#include "dialogs/TFProdutosParaEtiqueta2x1LogoTopo.h"
#include "dialogs/TFProdutosParaEtiqueta4x1.h"
#include "dialogs/TFQtdEtiqueta.h"
#include "dialogs/TFSelecionaCliente.h"
#include "dialogs/TFSelecionaGradeProdutoEtiqueta.h"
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

Q_LOGGING_CATEGORY(lcFormularios, "etiqueta.formularios")

namespace {

CriadorJanelaPrincipal& criadorJanelaPrincipal()
{
    static CriadorJanelaPrincipal criador;
    return criador;
}

QPointer<QWidget>& janelaPrincipal()
{
    static QPointer<QWidget> janela;
    return janela;
}

// The label forms live as long as the main window: it owns them.
void criarFConfiguracao(QWidget* principal) { vcl::bindFormVariable(FConfiguracao, new TFConfiguracao(principal)); }
void criarFQtdEtiqueta(QWidget* principal) { vcl::bindFormVariable(FQtdEtiqueta, new TFQtdEtiqueta(principal)); }
void criarFProdutosParaEtiqueta2x1(QWidget* principal) { SeletorProdutos2x1(principal); }
void criarFProdutosParaEtiqueta2x1ComLogo(QWidget* principal) { SeletorProdutos2x1ComLogo(principal); }
void criarFProdutosParaEtiqueta4x1(QWidget* principal) { SeletorProdutos4x1(principal); }
void criarFProdutosParaEtiqueta2x1LogoTopo(QWidget* principal) { SeletorProdutos2x1LogoTopo(principal); }
void criarFProdutosEtiqueta3x1Preco(QWidget* principal) { SeletorProdutos3x1Preco(principal); }
void criarFPesquisaProdutoEtiqueta(QWidget* principal) { vcl::ensureForm(FPesquisaProdutoEtiqueta, principal); }
void criarFEtiquetasComComposicao(QWidget* principal) { FormularioComposicao(principal); }
void criarFSelecionaImagemEtiqueta(QWidget* principal) { vcl::ensureForm(FSelecionaImagemEtiqueta, principal); }
void criarFAvisoEtiquetaMobile(QWidget* principal)
{
    vcl::bindFormVariable(FAvisoEtiquetaMobile, new TFAvisoEtiquetaMobile(principal));
}

// The pickers and the general data module work on the main window's connection.
void criarFSelecionaCliente(QWidget* principal)
{
    vcl::bindFormVariable(FSelecionaCliente,
                          new TFSelecionaCliente(principal, Contexto ? &Contexto->ZConnection1 : nullptr));
}
void criarDMGeralEtiqueta(QWidget* principal)
{
    if (Contexto)
        vcl::bindFormVariable(DMGeralEtiqueta, new TDMGeralEtiqueta(&Contexto->ZConnection1, principal));
}
void criarFSelecionaGradeProdutoEtiqueta(QWidget* principal)
{
    vcl::bindFormVariable(FSelecionaGradeProdutoEtiqueta,
                          new TFSelecionaGradeProdutoEtiqueta(principal, Contexto ? &Contexto->ZConnection1 : nullptr));
}

// The model catalogue reads the main window's connection; it lives as long as the main window.
void criarDMModelosEtiqueta(QWidget* principal)
{
    if (Contexto)
        vcl::bindFormVariable(DMModelosEtiqueta, new TDMModelosEtiqueta(&Contexto->ZConnection1, principal));
}

// The framework's data module hands out the main connection; the full-screen alert setting is read through it.
void criarDM1(QWidget* principal)
{
    if (!Contexto)
        return;
    vcl::bindFormVariable(DM1, new TDM1([]() -> db::Connection& { return Contexto->ZConnection1; }, principal));
    configuracaoAlerta().alertaTelaCheia = AlertaTelaCheia;
}

} // namespace

const std::vector<CriacaoFormulario>& OrdemCriacaoFormularios()
{
    static const std::vector<CriacaoFormulario> ordem = {
        {1, "TFImprimeEtiqueta", nullptr}, // see DefinirCriadorJanelaPrincipal
        {2, "TFConfiguracao", &criarFConfiguracao},
        {3, "TFQtdEtiqueta", &criarFQtdEtiqueta},
        {4, "TFEtiquetaAvulsaMod1", nullptr},
        {5, "TFQuantidadeEtiqueta3x10", nullptr},
        {6, "TFEtiquetaAvulsaMod6", nullptr},
        {7, "TFEtiquetaNF", nullptr},
        {8, "TFDetalhesEtiquetaLogomarca", nullptr},
        {9, "TFProdutosParaEtiqueta2x1", &criarFProdutosParaEtiqueta2x1},
        {10, "TFProdutosParaEtiqueta2x1ComLogo", &criarFProdutosParaEtiqueta2x1ComLogo},
        {11, "TFProdutosParaEtiqueta4x1", &criarFProdutosParaEtiqueta4x1},
        {12, "TFProdutosParaEtiqueta2x1LogoTopo", &criarFProdutosParaEtiqueta2x1LogoTopo},
        {13, "TFNumeroPedido", nullptr},
        {14, "TFProdutosEtiqueta3x1Preco", &criarFProdutosEtiqueta3x1Preco},
        {15, "TFEtiquetaAvulsaBlackFriday", nullptr},
        {16, "TFProdutosEtiquetaA4", nullptr},
        {17, "TFDatasFabVal", nullptr},
        {18, "TFProdutosEtiquetaAdesivaA4", nullptr},
        {19, "TFProdutosEtiquetasAdesivas", nullptr},
        {20, "TFPesquisaProdutoEtiqueta", &criarFPesquisaProdutoEtiqueta},
        {21, "TFEtiquetaAvulsaOtica", nullptr},
        {22, "TFEtiquetasComComposicao", &criarFEtiquetasComComposicao},
        {23, "TFValoresProdutosEtiqueta", nullptr},
        {24, "TFSelecionaImagemEtiqueta", &criarFSelecionaImagemEtiqueta},
        {25, "TFValorEtiqueta", nullptr},
        {26, "TFSelecionaCliente", &criarFSelecionaCliente},
        {27, "TFProdutosA4MOD2", nullptr},
        {28, "TFListaProdutosMarcador", nullptr},
        {29, "TFProdutosEtiqueta3x1Grade", nullptr},
        {30, "TFEtiquetaCliente", nullptr},
        {31, "TFProdutosPrecoAlteradoEtiqueta", nullptr},
        {32, "TFEtiquetaDeComposicaoMOD2", nullptr},
        {33, "TFAvisoEtiquetaMobile", &criarFAvisoEtiquetaMobile},
        {34, "TFEtiqueta10x5Mod3", nullptr},
        {35, "TFVerificaPrecoProdutoEtiqueta", nullptr},
        {36, "TFProdutos3x1Grade", nullptr},
        {37, "TFProdutosA4MOD3", nullptr},
        {38, "TFListaSelecionaProdutoEtiqueta", nullptr},
        {39, "TFSelecionaImpressoraImpressao", nullptr},
        {40, "TFTesteQRCode", nullptr},
        {41, "TDMGeralEtiqueta", &criarDMGeralEtiqueta},
        {42, "TDMModelosEtiqueta", &criarDMModelosEtiqueta},
        {43, "TFSelecionaGradeProdutoEtiqueta", &criarFSelecionaGradeProdutoEtiqueta},
        {44, "TFInformacoesAdicionaisGondolaProduto", nullptr},
        {45, "TFPecasParaEtiqueta", nullptr},
        {46, "TFProdutosParaEtiquetaA4ComPeso", nullptr},
        {47, "TFProdutosA4MOD4", nullptr},
        {48, "TFInformacoesLoteProdutoEtiqueta", nullptr},
        {49, "TFDetalhesProdutoEtiqueta", nullptr},
        {50, "Tfdatahora", nullptr},
        {51, "TFReferenciaTamanho", nullptr},
        {52, "TFInfoProdutos", nullptr},
        {53, "TFDadosMedicamento", nullptr},
        {54, "TFMensagemEtiqueta", nullptr},
        {55, "TFDadosLote", nullptr},
        {56, "TFProdutoEtiqueta8x6DuasCarreiras", nullptr},
        {57, "TFEtiquetaEsterelizacao", nullptr},
        {58, "TFInfoProdutosMod21", nullptr},
        {59, "TFListaLote", nullptr},
        {60, "TDM1", &criarDM1},
    };
    return ordem;
}

void DefinirCriadorJanelaPrincipal(CriadorJanelaPrincipal criador) { criadorJanelaPrincipal() = std::move(criador); }

QWidget* CriarFormularios()
{
    QWidget* principal = nullptr;
    if (criadorJanelaPrincipal()) {
        principal = criadorJanelaPrincipal()();
    } else if (Contexto) {
        auto* janela = new TFImprimeEtiqueta(Contexto);
        vcl::bindFormVariable(FImprimeEtiqueta, janela);
        principal = janela;
    } else {
        principal = new JanelaPrincipalProvisoria();
    }
    janelaPrincipal() = principal;
    for (const CriacaoFormulario& f : OrdemCriacaoFormularios()) {
        if (f.posicao == 1 || !f.criar)
            continue;
        try {
            f.criar(principal);
        } catch (...) {
            const QString motivo = vcl::exceptionMessage(std::current_exception());
            qCWarning(lcFormularios).noquote() << "não foi possível criar" << f.classe << ":" << motivo;
            try {
                GravarLogFuncao(QStringLiteral("Criação de %1").arg(QLatin1String(f.classe)), motivo, false, false);
            } catch (...) {
            }
        }
    }
    return principal;
}

void DestruirFormularios()
{
    delete janelaPrincipal().data();
    janelaPrincipal() = nullptr;
    vcl::freeForm(FConfiguracao);
    vcl::freeForm(DMConexao);
}
