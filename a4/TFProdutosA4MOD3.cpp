/*
 * Composes the 16-label offer sheet from five slots in one column, each slot repeated over a fixed
 * run of positions. FimDoSlotMOD3 defines those runs. PreencherVariaveis walks the positions with
 * the shared print context's counters, SlotDaPosicao maps a position back to its slot, and the OK
 * handler derives the label count from the same table. Printing uses the offer settings and closes
 * the form in direct or preview mode.
 */
#include "a4/TFProdutosA4MOD3.h"

#include "dialogs/LookupProduto.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "jobs/ImprimirLayout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"

#include <QLineEdit>
#include <QTimer>

TFProdutosA4MOD3* FProdutosA4MOD3 = nullptr;

namespace {

const NomesSlotA4 NomesSlotsMOD3[5] = {
    {"grp1", "edt1", "DBLookupComboBox1", "BitBtn8"},
    {"GroupBox4", "Edit4", "DBLookupComboBox5", "BitBtn4"},
    {"GroupBox5", "Edit5", "DBLookupComboBox6", "BitBtn5"},
    {"GroupBox6", "Edit6", "DBLookupComboBox7", "BitBtn6"},
    {"GroupBox7", "Edit7", "DBLookupComboBox8", "BitBtn7"},
};

// The last position each slot fills (one past it).
const int FimDoSlotMOD3[5] = {4, 7, 10, 13, 17};

} // namespace

// The list brings preco and unidademedida, which the labels show beside the description.
TFProdutosA4MOD3::TFProdutosA4MOD3(QWidget* parent)
    : TFCompositorA4(QStringLiteral("select\ncodproduto,\ndescricao,\npreco,\nunidademedida\nfrom produto\n"
                                    "order by descricao"),
                     QStringLiteral("ProdutosA4MOD3"), parent)
{
    setObjectName(QStringLiteral("FProdutosA4MOD3"));
    setWindowTitle(QStringLiteral("Etiquetas de Produtos para A4"));
    for (int k = 0; k < 5; ++k)
        criarSlot(NomesSlotsMOD3[k], k, 0);
    criarBotoes();
    usarEnterComoTab();
    registrarNaPesquisa(m_tela);
    resize(324, 405);
    ligarOk(btnBtn_QtdEtOk, [this] { btnBtn_QtdEtOkClick(); });
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFProdutosA4MOD3::btnBtn_QtdCancelClick);
}

report::Layout& TFProdutosA4MOD3::frxREtiqueta16x1A4()
{
    return report::layout(QStringLiteral("TFProdutosA4MOD3"), QStringLiteral("frxREtiqueta16x1A4"));
}

int TFProdutosA4MOD3::SlotDaPosicao(int posicao)
{
    // Positions 1 to 3 give slot 1, 4 to 6 slot 2, and 13 to 16 slot 5. Positions of 17 and above
    // give 0.
    for (int s = 0; s < 5; ++s)
        if (posicao < FimDoSlotMOD3[s])
            return s + 1;
    return 0;
}

void TFProdutosA4MOD3::AjustarExtras()
{
    QTimer::singleShot(0, this, [this] { slotProduto(1).codigo()->setFocus(); });
}

void TFProdutosA4MOD3::SaidaCodigo(SlotProduto& slot)
{
    const QString texto = slot.codigo()->text().trimmed();
    if (texto.isEmpty())
        slot.definirChave(QVariant());
    else
        BuscarCodigoDoProduto(slot, texto);
}

void TFProdutosA4MOD3::SaidaLookup(SlotProduto& slot)
{
    slot.mostrarCodigo();
}

void TFProdutosA4MOD3::PreencherVariaveis(report::Layout& R) const
{
    TContextoImpressao& c = ContextoImpressao;
    // Both counters are reset on each call, so a second fill starts again at position 1. At the
    // end, PosicaoEtiqueta is 17 and EtiquetasRestantes is 0.
    c.EtiquetasRestantes = 16;
    c.PosicaoEtiqueta = 1;
    for (int s = 1; s <= 5; ++s) {
        const SlotProduto& slot = slotProduto(s);
        const bool cheio = slot.preenchido();
        // The price as exact money: the list's value taken at four decimals, shown with two.
        const QVariant preco = slot.campoAtual(QStringLiteral("preco"));
        const QString textoPreco =
            cheio ? rtl::formatMoney(rtl::Currency::fromDouble(preco.isNull() ? 0.0 : preco.toDouble())) : QString();
        // The position carries over between slots: slot 2 starts where slot 1 stopped, at 4, and
        // writes positions 4 to 6.
        while (c.PosicaoEtiqueta < FimDoSlotMOD3[s - 1]) {
            const QString p = QString::number(c.PosicaoEtiqueta);
            // Three variables per position, 48 in all, named by position, such as "preco5".
            R.setVariable(QStringLiteral("nomeproduto") + p, TextoOuVazio(cheio, textoDoSlot(slot, QStringLiteral("descricao"))));
            R.setVariable(QStringLiteral("preco") + p, textoPreco);
            R.setVariable(QStringLiteral("unidademedida") + p,
                          TextoOuVazio(cheio, textoDoSlot(slot, QStringLiteral("unidademedida"))));
            --c.EtiquetasRestantes;
            ++c.PosicaoEtiqueta;
        }
    }
}

void TFProdutosA4MOD3::btnBtn_QtdEtOkClick()
{
    // Any other offer model leaves the click without effect or message.
    if (ConfiguracaoTexto(QStringLiteral("modeloetiquetaoferta")) != QLatin1String("21cm Largura x 29,7cm Altura = 16 Etiquetas"))
        return;
    // The mode is read before printing and decides at the end whether the form closes.
    const QString modo = ConfiguracaoTexto(QStringLiteral("tipoimpressaooferta"));
    report::Layout& R = frxREtiqueta16x1A4();
    // Filled once per click, before ImprimirLayout, rather than through a fill callback.
    PreencherVariaveis(R);
    R.printOptions().copies = 1;
    OpcoesImprimirLayout opcoes;
    opcoes.origem = OrigemConfiguracao::Oferta;
    opcoes.testeModo = TesteModo::DiretaOuVisualiza;
    opcoes.origemCopias = OrigemCopias::Uma;
    opcoes.dialogoNaVisualizacao = true;
    // A sheet of several products: named by the form, not by the product the main window shows.
    const report::ScopedJobTitle titulo(report::jobTitle(ConfiguracaoTexto(QStringLiteral("modeloetiquetaoferta")), windowTitle()));
    int etiquetas = 0;
    for (int s = 1; s <= 5; ++s)
        if (slotProduto(s).preenchido())
            etiquetas += FimDoSlotMOD3[s - 1] - (s == 1 ? 1 : FimDoSlotMOD3[s - 2]);
    AvisarFolhasEnviadas(ImprimirLayout(R, opcoes), etiquetas,
                         ConfiguracaoTexto(QStringLiteral("selecaoimpressoraoferta")));
    if (modo == ImpressaoDireta || modo == VisualizarImpressao)
        accept();
}

void TFProdutosA4MOD3::btnBtn_QtdCancelClick()
{
    // Unlike the close box, this button shows a message first.
    vcl::showMessage(QStringLiteral("Operação cancelada com sucesso!"));
    QDialog::reject();
}

void TFProdutosA4MOD3::Cancelar()
{
    QDialog::reject();
}

TFProdutosA4MOD3& CompositorA4MOD3(QWidget* parent)
{
    return vcl::ensureForm(FProdutosA4MOD3, parent);
}
