/*
 * Composes the 22-label shelf sheet from 24 slots laid out column by column. The constructor
 * builds the slots from the name table, adds the buttons and Enter-as-Tab, and registers the form
 * with the product search under m_tela. AjustarExtras disables slots 23 and 24 for the 22-label
 * model. From then on, both PreencherVariaveis and the label count in the OK handler treat a
 * disabled slot as empty.
 */
#include "a4/TFProdutosA4MOD2.h"

#include "dialogs/LookupProduto.h"
#include "jobs/ImprimirLayout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTimer>

// Held for CompositorA4MOD2, which hands it to vcl::ensureForm.
TFProdutosA4MOD2* FProdutosA4MOD2 = nullptr;

namespace {

// Compared with Modelo() as the exact text. Any other model keeps all 24 slots enabled.
const QString Modelo22Etiquetas = QStringLiteral("21cm Largura x 29,7cm Altura = 22 Etiquetas");

// Slot by slot: the components of the form, in four columns of six.
const NomesSlotA4 NomesSlotsMOD2[24] = {
    {"grp1", "edt1", "DBLookupComboBox1", "BitBtn8"},
    {"GroupBox4", "Edit4", "DBLookupComboBox5", "BitBtn4"},
    {"GroupBox5", "Edit5", "DBLookupComboBox6", "BitBtn5"},
    {"GroupBox6", "Edit6", "DBLookupComboBox7", "BitBtn6"},
    {"GroupBox7", "Edit7", "DBLookupComboBox8", "BitBtn7"},
    {"GroupBox8", "Edit8", "DBLookupComboBox9", "BitBtn9"},
    {"GroupBox1", "Edit1", "DBLookupComboBox2", "BitBtn1"},
    {"GroupBox9", "Edit9", "DBLookupComboBox10", "BitBtn10"},
    {"GroupBox10", "Edit10", "DBLookupComboBox11", "BitBtn11"},
    {"GroupBox11", "Edit11", "DBLookupComboBox12", "BitBtn12"},
    {"GroupBox12", "Edit12", "DBLookupComboBox13", "BitBtn13"},
    {"GroupBox13", "Edit13", "DBLookupComboBox14", "BitBtn14"},
    {"GroupBox2", "Edit2", "DBLookupComboBox3", "BitBtn2"},
    {"GroupBox14", "Edit14", "DBLookupComboBox15", "BitBtn15"},
    {"GroupBox15", "Edit15", "DBLookupComboBox16", "BitBtn16"},
    {"GroupBox16", "Edit16", "DBLookupComboBox17", "BitBtn17"},
    {"GroupBox17", "Edit17", "DBLookupComboBox18", "BitBtn18"},
    {"GroupBox18", "Edit18", "DBLookupComboBox19", "BitBtn19"},
    {"GroupBox3", "Edit3", "DBLookupComboBox4", "BitBtn3"},
    {"GroupBox19", "Edit19", "DBLookupComboBox20", "BitBtn20"},
    {"GroupBox20", "Edit20", "DBLookupComboBox21", "BitBtn21"},
    {"GroupBox21", "Edit21", "DBLookupComboBox22", "BitBtn22"},
    {"GroupBox22", "Edit22", "DBLookupComboBox23", "BitBtn23"},
    {"GroupBox23", "Edit23", "DBLookupComboBox24", "BitBtn24"},
};

} // namespace

// The list carries the four fields the sheet reads: codproduto, descricao, locacao01 and
// locacao02.
TFProdutosA4MOD2::TFProdutosA4MOD2(QWidget* parent)
    : TFCompositorA4(QStringLiteral("select\ncodproduto,\ndescricao,\nlocacao01, \nlocacao02\nfrom produto\n"
                                    "order by descricao"),
                     QStringLiteral("ProdutosA4MOD2"), parent)
{
    setObjectName(QStringLiteral("FProdutosA4MOD2"));
    setWindowTitle(QStringLiteral("Etiquetas de Produtos"));
    for (int k = 0; k < 24; ++k)
        criarSlot(NomesSlotsMOD2[k], k % 6, k / 6);
    criarBotoes();
    usarEnterComoTab();
    registrarNaPesquisa(m_tela);
    resize(1257, 483);
    ligarOk(btnBtn_QtdEtOk, [this] { btnBtn_QtdEtOkClick(); });
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFProdutosA4MOD2::btnBtn_QtdCancelClick);
}

report::Layout& TFProdutosA4MOD2::frxREtiqueta22x1A4()
{
    return report::layout(QStringLiteral("TFProdutosA4MOD2"), QStringLiteral("frxREtiqueta22x1A4"));
}

void TFProdutosA4MOD2::AjustarExtras()
{
    // The sheet has 22 positions: the last two slots reach nothing on it.
    const bool vinteEDuas = Modelo() == Modelo22Etiquetas;
    for (int k = 23; k <= 24; ++k) {
        SlotProduto& slot = slotProduto(k);
        slot.codigo()->setEnabled(!vinteEDuas);
        slot.lookup()->setEnabled(!vinteEDuas);
        pesquisaDoSlot(k)->setEnabled(!vinteEDuas);
    }
    // Focus is deferred to the event loop, so it goes to slot 1 once the current showing steps are
    // done.
    QTimer::singleShot(0, this, [this] { slotProduto(1).codigo()->setFocus(); });
}

void TFProdutosA4MOD2::SaidaCodigo(SlotProduto& slot)
{
    // An emptied code empties the slot; a code no product has, too.
    const QString texto = slot.codigo()->text().trimmed();
    if (texto.isEmpty())
        slot.definirChave(QVariant());
    else
        BuscarCodigoDoProduto(slot, texto);
}

void TFProdutosA4MOD2::SaidaLookup(SlotProduto& slot)
{
    slot.mostrarCodigo();
}

void TFProdutosA4MOD2::PreencherVariaveis(report::Layout& R) const
{
    for (int k = 1; k <= 24; ++k) {
        const SlotProduto& slot = slotProduto(k);
        // A slot counts only when it is filled and its code edit is enabled, so slots 23 and 24
        // print blank on the 22-label model.
        const bool cheio = slot.preenchido() && slot.codigo()->isEnabled();
        const QString n = QString::number(k);
        // Each slot has four variables, 96 in all. The code and the description carry the number
        // after the name ("codproduto7"); the locations carry it before the name
        // ("7localizacao1").
        R.setVariable(QStringLiteral("codproduto") + n,
                      TextoOuVazio(cheio, QStringLiteral("Cód.: ") + QString::number(slot.codproduto())));
        // "Prat:" only beside a location: a product without one leaves the place blank.
        const QString prateleira = textoDoSlot(slot, QStringLiteral("locacao01"));
        R.setVariable(n + QStringLiteral("localizacao1"),
                      TextoOuVazio(cheio && !prateleira.trimmed().isEmpty(), QStringLiteral("Prat: ") + prateleira));
        // The second location prints without a caption.
        R.setVariable(n + QStringLiteral("localizacao2"), TextoOuVazio(cheio, textoDoSlot(slot, QStringLiteral("locacao02"))));
        R.setVariable(QStringLiteral("descricao") + n, TextoOuVazio(cheio, textoDoSlot(slot, QStringLiteral("descricao"))));
    }
}

void TFProdutosA4MOD2::btnBtn_QtdEtOkClick()
{
    // One sheet per OK; the form stays open for the next one.
    report::Layout& R = frxREtiqueta22x1A4();
    OpcoesImprimirLayout opcoes;
    opcoes.origem = OrigemConfiguracao::Contexto;
    opcoes.testeModo = TesteModo::DiretaOuVisualiza;
    opcoes.origemCopias = OrigemCopias::Uma;
    // The layout is filled through this callback, with copies forced to 1 each time it is called.
    opcoes.preencher = [this](report::Layout& r) {
        PreencherVariaveis(r);
        r.printOptions().copies = 1;
    };
    // A sheet of several products: named by the form, not by the product the main window shows.
    const report::ScopedJobTitle titulo(report::jobTitle(ContextoImpressao.ModeloImpressao, windowTitle()));
    int etiquetas = 0;
    for (int k = 1; k <= 24; ++k)
        etiquetas += slotProduto(k).preenchido() && slotProduto(k).codigo()->isEnabled() ? 1 : 0;
    // ImprimirLayout's result is taken as the sheet count; a count of 0 gives no notice.
    AvisarFolhasEnviadas(ImprimirLayout(R, opcoes), etiquetas, ContextoImpressao.ImpressoraImpressao);
}

void TFProdutosA4MOD2::btnBtn_QtdCancelClick()
{
    // Marks the showing as cancelled in janela() before the message. The close box (Cancelar) does
    // neither.
    janela().cancelado = true;
    vcl::showMessage(QStringLiteral("Operação cancelada com sucesso!"));
    QDialog::reject();
}

void TFProdutosA4MOD2::Cancelar()
{
    // The close box ends the showing without a message.
    QDialog::reject();
}

TFProdutosA4MOD2& CompositorA4MOD2(QWidget* parent)
{
    return vcl::ensureForm(FProdutosA4MOD2, parent);
}
