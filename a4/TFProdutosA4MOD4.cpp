/*
 * Composes a 20-label sheet; each slot adds a manufacture date, an expiry date and an editable
 * price. The product list starts with a blank row of code 0. SaidaCodigo, SaidaLookup and
 * PreencherReport all handle a slot pointing at that row as empty. The search reports its choice
 * through codprodutopesquisado, which Pesquisar resets and applies when it ends. The price edit is
 * loaded from the list on code or lookup exit, and the sheet prints the edit's value.
 */
#include "a4/TFProdutosA4MOD4.h"

#include "dialogs/LookupProduto.h"
#include "dialogs/TFPesquisaProdutoEtiqueta.h"
#include "jobs/ImprimirLayout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/DateEdit.h"
#include "shell/ContextoImpressao.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

TFProdutosA4MOD4* FProdutosA4MOD4 = nullptr;

namespace {

// The blank row stands for an empty slot and exists even when the product table is empty; a product
// without a price reads 0.
const char* const SqlListaMOD4 = "select\n0 as codproduto,\ncast('' as varchar(50)) as descricao,\n"
                                 "cast(0 as numeric(15,4)) as preco\n\nunion\n\nselect\ncodproduto,\n"
                                 "cast(descricao as varchar(50)) descricao,\ncast(coalesce(preco, 0) as numeric(15,4)) "
                                 "as preco\nfrom produto\norder by descricao";

// "Data Fab.: " and the date as the edit shows it; the caption alone for an empty edit.
QString textoDataMOD4(const QString& rotulo, const vcl::DateEdit* data)
{
    const QString texto = data->text();
    // The text counts as a date only when it sorts after vcl::DateEdit::EmptyText. The empty
    // edit's own text gives the caption alone.
    return texto > vcl::DateEdit::EmptyText ? rotulo + texto : rotulo;
}

} // namespace

TFProdutosA4MOD4::TFProdutosA4MOD4(QWidget* parent)
    : TFCompositorA4(QString::fromLatin1(SqlListaMOD4), QStringLiteral("ProdutosA4MOD4"), parent)
{
    setObjectName(QStringLiteral("FProdutosA4MOD4"));
    setWindowTitle(QStringLiteral("Etiquetas para Produtos - A4"));
    for (int k = 1; k <= 20; ++k) {
        // Names follow the slot number with offsets. Slot 1 is grp1, Edit0, DBLookupComboBox1 and
        // BitBtn1; slot 5 is GroupBox4, Edit4, DBLookupComboBox5 and BitBtn5.
        const QByteArray grupo = k == 1 ? QByteArray("grp1") : "GroupBox" + QByteArray::number(k - 1);
        const QByteArray codigo = "Edit" + QByteArray::number(k - 1);
        const QByteArray lookup = "DBLookupComboBox" + QByteArray::number(k);
        const QByteArray pesquisa = "BitBtn" + QByteArray::number(k);
        // The byte arrays live only for this pass of the loop. criarSlot turns them into object
        // names during the call.
        QGroupBox* g = criarSlot({grupo.constData(), codigo.constData(), lookup.constData(), pesquisa.constData()},
                                 (k - 1) % 5, (k - 1) / 5);
        auto* grade = static_cast<QGridLayout*>(g->layout());
        auto* linha = new QWidget(g);
        auto* l = new QGridLayout(linha);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(QStringLiteral("Data Fab."), linha), 0, 0);
        l->addWidget(new QLabel(QStringLiteral("Data Val."), linha), 0, 1);
        l->addWidget(new QLabel(QStringLiteral("Preço"), linha), 0, 2);
        auto* fab = new vcl::DateEdit(linha);
        // Two date edits per slot, so slot 3 owns DateEdit5 and DateEdit6.
        fab->setObjectName(QStringLiteral("DateEdit%1").arg(2 * k - 1));
        fab->setCalendarButton(true);
        auto* val = new vcl::DateEdit(linha);
        val->setObjectName(QStringLiteral("DateEdit%1").arg(2 * k));
        val->setCalendarButton(true);
        auto* preco = new vcl::CurrencyEdit(linha);
        preco->setObjectName(QStringLiteral("CurrencyEdit%1").arg(k));
        l->addWidget(fab, 1, 0);
        l->addWidget(val, 1, 1);
        l->addWidget(preco, 1, 2);
        // Grid row 2, across all three columns, under the code and lookup row.
        grade->addWidget(linha, 2, 0, 1, 3);
        m_fabricacao[size_t(k - 1)] = fab;
        m_validade[size_t(k - 1)] = val;
        m_preco[size_t(k - 1)] = preco;
    }
    criarBotoes();
    usarEnterComoTab();
    // The search hands back its choice (or 0) in `codprodutopesquisado`.
    DestinoPesquisaProduto destino;
    destino.campo = [this](int codigo) { codprodutopesquisado = codigo; };
    // Registers with this destination instead of registrarNaPesquisa, so the search's choice comes
    // back through the callback above.
    RegistrarTelaPesquisa(m_tela, this, std::move(destino));
    resize(1267, 535);
    ligarOk(btnBtn_QtdEtOk, [this] { btnBtn_QtdEtOkClick(); });
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFProdutosA4MOD4::btnBtn_QtdCancelClick);
}

report::Layout& TFProdutosA4MOD4::frxRA420EtMOD1()
{
    // Taken from the TDMModelosEtiqueta register, not under this form's name.
    return report::layout(QStringLiteral("TDMModelosEtiqueta"), QStringLiteral("frxRA420EtMOD1"));
}

void TFProdutosA4MOD4::AjustarExtras()
{
    QTimer::singleShot(0, this, [this] { slotProduto(1).codigo()->setFocus(); });
}

void TFProdutosA4MOD4::SaidaCodigo(SlotProduto& slot)
{
    // An empty code, "0" (the blank row) and a code no product has all leave the slot empty, price 0.
    const QString texto = slot.codigo()->text().trimmed();
    if (texto.isEmpty())
        slot.definirChave(QVariant());
    else
        BuscarCodigoDoProduto(slot, texto);
    // Checked after the code search, so a match on the blank row is undone too.
    if (slot.preenchido() && slot.codproduto() < 1)
        slot.definirChave(QVariant());
    // The price edit follows the list after every code exit, replacing a typed price. An empty
    // slot sets 0.
    preco(slot.numero())->setValue(rtl::Currency::fromDouble(numeroDoSlot(slot, QStringLiteral("preco"))));
}

void TFProdutosA4MOD4::SaidaLookup(SlotProduto& slot)
{
    // Choosing the blank row in the lookup clears the slot, its code and its price edit. A real
    // product writes its code and its list price.
    if (slot.preenchido() && slot.codproduto() >= 1) {
        slot.codigo()->setText(QString::number(slot.codproduto()));
        preco(slot.numero())->setValue(rtl::Currency::fromDouble(numeroDoSlot(slot, QStringLiteral("preco"))));
    } else {
        slot.definirChave(QVariant());
        slot.mostrarCodigo();
        preco(slot.numero())->clearValue();
    }
}

void TFProdutosA4MOD4::Pesquisar(int numero)
{
    SlotProduto& slot = slotProduto(numero);
    // Reset before the search, so a search closed without a choice reads 0.
    codprodutopesquisado = 0;
    struct AoFim {
        TFProdutosA4MOD4* eu;
        SlotProduto& slot;
        ~AoFim()
        {
            // Nothing chosen (Cancel, an empty list) empties the slot; its dates stay.
            const int codigo = eu->codprodutopesquisado;
            if (codigo != 0 && eu->garantirNaLista(codigo))
                slot.definirChave(codigo);
            else
                slot.definirChave(QVariant());
            eu->SaidaLookup(slot);
            slot.codigo()->setFocus();
        }
    } aoFim{this, slot};
    // aoFim's destructor runs after this call returns or throws, so the choice is always applied.
    PesquisarProduto(m_tela, QStringLiteral("produto%1").arg(numero), this);
}

void TFProdutosA4MOD4::PreencherReport(report::Layout& R) const
{
    for (int n = 1; n <= 20; ++n) {
        const SlotProduto& slot = slotProduto(n);
        // The blank row counts as empty, so all four variables of its slot print blank whatever
        // its dates and price.
        const bool cheio = slot.preenchido() && slot.codproduto() >= 1;
        const QString k = QString::number(n);
        // The price comes from the slot's edit, so a price typed over the list's value is the one
        // printed.
        const rtl::Currency valor = preco(n)->value();
        R.setVariable(QStringLiteral("produto") + k, TextoOuVazio(cheio, textoDoSlot(slot, QStringLiteral("descricao"))));
        R.setVariable(QStringLiteral("fabricacao") + k,
                      TextoOuVazio(cheio, textoDataMOD4(QStringLiteral("Data Fab.: "), fabricacao(n))));
        R.setVariable(QStringLiteral("validade") + k,
                      TextoOuVazio(cheio, textoDataMOD4(QStringLiteral("Data Val.: "), validade(n))));
        R.setVariable(QStringLiteral("preco") + k,
                      TextoOuVazio(cheio, QStringLiteral("Valor: ") +
                                              (valor > rtl::Currency() ? rtl::formatMoney(valor) : QString())));
    }
}

void TFProdutosA4MOD4::btnBtn_QtdEtOkClick()
{
    // Every OK takes its copies afresh and prints one job per copy; the form stays open.
    report::Layout& R = frxRA420EtMOD1();
    OpcoesImprimirLayout opcoes;
    opcoes.origem = OrigemConfiguracao::Contexto;
    opcoes.testeModo = TesteModo::DiretaOuVisualiza;
    opcoes.origemCopias = OrigemCopias::DialogoSalvoUnica;
    opcoes.dialogoNaVisualizacao = true;
    opcoes.preencher = [this](report::Layout& r) {
        PreencherReport(r);
        r.printOptions().copies = 1;
    };
    // A sheet of several products: named by the form, not by the product the main window shows.
    const report::ScopedJobTitle titulo(report::jobTitle(ContextoImpressao.ModeloImpressao, windowTitle()));
    // Counts real products only, leaving out empty slots and the blank row.
    int etiquetas = 0;
    for (int n = 1; n <= 20; ++n)
        etiquetas += slotProduto(n).preenchido() && slotProduto(n).codproduto() >= 1 ? 1 : 0;
    // ImprimirLayout's result is the sheet count for the notice; a count of 0 gives no notice.
    AvisarFolhasEnviadas(ImprimirLayout(R, opcoes), etiquetas, ContextoImpressao.ImpressoraImpressao);
}

void TFProdutosA4MOD4::btnBtn_QtdCancelClick()
{
    // No message, unlike the Cancelar buttons of the other two composers.
    QDialog::reject();
}

void TFProdutosA4MOD4::Cancelar()
{
    QDialog::reject();
}
