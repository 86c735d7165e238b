/*
 * Builds the three-slot price-label picker shared by the MOD 39 and MOD 40 strips. Each slot shows
 * the price of the product its lookup row holds. OK checks the filled slots, loads one in-memory
 * row per filled slot into the layout's sources frxDBQListaProduto1..3, sets each position's
 * barcode symbology and hands the layout to ImprimirLayout. The MOD 40 class passes only its own
 * owner name and layout name to the protected constructor. The form owns those sources while the
 * registry's layout outlives the form, so the destructor detaches them, and every close through
 * done() empties the slots and prices.
 */
#include "dialogs/TFProdutosEtiqueta3x1PrecoMod39.h"

#include "dialogs/ListaSlot.h"
#include "dialogs/LookupProduto.h"
#include "jobs/ImprimirLayout.h"
#include "platform/db/Query.h"
#include "platform/report/Barcode.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/rtl/Currency.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Set through vcl::ensureForm by the SeletorProdutos3x1PrecoMod39 and SeletorProdutos3x1PrecoMod40
// accessors at the end of this file; null until then.
TFProdutosEtiqueta3x1PrecoMod39* FProdutosEtiqueta3x1PrecoMod39 = nullptr;
TFProdutosEtiqueta3x1PrecoMod40* FProdutosEtiqueta3x1PrecoMod40 = nullptr;

namespace {

// One row per product and barcode pair; the left join keeps a product without a barcode as a row
// with a null barcode. descricao_codigobarra appends the barcode to the description when it is not
// empty, so two barcodes of one product read apart in the lookup.
const char* const sqlListaPrecoMod39 =
    "select distinct(p.codproduto)\n"
    ",case when cb.codigobarra<>'' then p.descricao || ' ' || cb.codigobarra else p.descricao end  as "
    "descricao_codigobarra, p.descricao, cb.codigobarra, p.codalternativoa,p.preco,p.precorevenda from produto p\n"
    "left join codigobarra cb on cb.codproduto = p.codproduto\n"
    "order by p.descricao";

// The constructor names each source's fields from this list, and OK fills each row from it in the
// same order, so values and field names line up; every name is read by name from the current
// lookup row.
const char* const camposPrecoMod39[] = {"codproduto", "descricao", "codigobarra", "codalternativoa", "preco",
                                        "precorevenda"};

} // namespace

// The MOD 39 form: its own owner name and the layout frxR3por1MOD39.
TFProdutosEtiqueta3x1PrecoMod39::TFProdutosEtiqueta3x1PrecoMod39(QWidget* parent)
    : TFProdutosEtiqueta3x1PrecoMod39(parent, QStringLiteral("TFProdutosEtiqueta3x1PrecoMod39"),
                                      QStringLiteral("frxR3por1MOD39"))
{
}

TFProdutosEtiqueta3x1PrecoMod39::TFProdutosEtiqueta3x1PrecoMod39(QWidget* parent, const QString& dono,
                                                                 const QString& nomeLayout)
    : TFSeletorProdutos(QString::fromLatin1(sqlListaPrecoMod39), parent), m_dono(dono), m_nomeLayout(nomeLayout)
{
    // mid(2) drops the leading "TF", so the owner TFProdutosEtiqueta3x1PrecoMod39 gives the object
    // name FProdutosEtiqueta3x1PrecoMod39, and the MOD 40 owner gives
    // FProdutosEtiqueta3x1PrecoMod40.
    setObjectName(QLatin1Char('F') + dono.mid(2));
    setWindowTitle(QStringLiteral("Produtos para Etiqueta Com Preços"));
    auto* raiz = new QVBoxLayout(this);
    // The buttons come first in the tab order, as the shop's operators are used to.
    QWidget* painel = criarPainelOkCancelar(btnBtn_QtdEtOk, btnBtn_QtdCancel);

    for (int k = 1; k <= 3; ++k) {
        // k is the slot number 1..3 used in the object names; i is the matching 0-based index into
        // m_precos and m_fontes.
        const size_t i = size_t(k - 1);
        const GrupoSlot g =
            criarGrupoSlot(110, 300, {QStringLiteral("Preço")}, QStringLiteral("descricao_codigobarra"));
        m_precos[i] = new vcl::CurrencyEdit(g.grupo);
        m_precos[i]->setObjectName(QStringLiteral("CurrencyEdit%1").arg(k));
        // Read-only because mostrarPreco fills it from the chosen product's row.
        m_precos[i]->setReadOnly(true);
        m_precos[i]->setFixedWidth(90);
        g.grade->addWidget(m_precos[i], 1, 2);
        raiz->addWidget(g.grupo);
        // One source per slot, with no rows until OK fills it.
        m_fontes[i] = std::make_unique<report::MemoryDataSource>(QStringLiteral("frxDBQListaProduto%1").arg(k),
                                                                 [] {
                                                                     QStringList c;
                                                                     for (const char* n : camposPrecoMod39)
                                                                         c << QLatin1String(n);
                                                                     return c;
                                                                 }());
    }
    raiz->addWidget(painel);
    // Closes the tab cycle from the Cancel button into slot 1's code edit.
    setTabOrder(btnBtn_QtdCancel, slotProduto(1).codigo());
    // The public pointers are aliases of the slot controls, so they can only be set once the three
    // slots exist.
    edt1 = slotProduto(1).codigo();
    edt2 = slotProduto(2).codigo();
    edt3 = slotProduto(3).codigo();
    DBLookupComboBox1 = slotProduto(1).lookup();
    DBLookupComboBox2 = slotProduto(2).lookup();
    DBLookupComboBox3 = slotProduto(3).lookup();
    CurrencyEdit1 = m_precos[0];
    CurrencyEdit2 = m_precos[1];
    CurrencyEdit3 = m_precos[2];
    usarEnterComoTab();
    ligarOk(btnBtn_QtdEtOk, [this] { btnBtn_QtdEtOkClick(); });
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFProdutosEtiqueta3x1PrecoMod39::btnBtn_QtdCancelClick);
}

// Only a source the layout still points at is detached, so one another form has since attached
// stays in place; if the registry never created the layout there is nothing to detach.
TFProdutosEtiqueta3x1PrecoMod39::~TFProdutosEtiqueta3x1PrecoMod39()
{
    // The layout lives for the whole run: it must not keep reading this form's rows.
    report::LayoutRegistry& registro = report::LayoutRegistry::instance();
    if (!registro.contains(m_dono, m_nomeLayout))
        return;
    report::Layout& R = registro.layout(m_dono, m_nomeLayout);
    for (const auto& fonte : m_fontes)
        if (R.dataSource(fonte->name()) == fonte.get())
            R.setDataSource(fonte->name(), nullptr);
}

report::Layout& TFProdutosEtiqueta3x1PrecoMod39::layout() const
{
    // Looked up by owner and layout name on each call, so the MOD 40 form gets frxR3por1MOD40.
    return report::layout(m_dono, m_nomeLayout);
}

void TFProdutosEtiqueta3x1PrecoMod39::HabilitarPreco(bool status)
{
    for (vcl::CurrencyEdit* e : m_precos)
        e->setEnabled(status);
}

void TFProdutosEtiqueta3x1PrecoMod39::mostrarPreco(SlotProduto& slot)
{
    const QVariant preco = slot.campoAtual(QStringLiteral("preco"));
    vcl::CurrencyEdit* campo = m_precos[size_t(slot.numero() - 1)];
    // A null price clears the edit instead of showing zero; otherwise the query's double becomes a
    // Currency. numero() 1..3 indexes m_precos at numero - 1.
    if (preco.isNull())
        campo->clearValue();
    else
        campo->setValue(rtl::Currency::fromDouble(preco.toDouble()));
}

void TFProdutosEtiqueta3x1PrecoMod39::SaidaCodigo(SlotProduto& slot)
{
    BuscarPelaConfiguracao(slot);
    // The price is refreshed after the lookup so it matches the row the typed code found.
    mostrarPreco(slot);
}

void TFProdutosEtiqueta3x1PrecoMod39::SaidaLookup(SlotProduto& slot)
{
    // A code typed by hand (a barcode, an alternative code) stays as typed.
    if (slot.preenchido() && slot.codigo()->text().isEmpty())
        slot.codigo()->setText(QString::number(slot.codproduto()));
    mostrarPreco(slot);
}

void TFProdutosEtiqueta3x1PrecoMod39::btnBtn_QtdEtOkClick()
{
    // Only the filled slots are checked and printed.
    for (int k = 1; k <= 3; ++k) {
        const SlotProduto& slot = slotProduto(k);
        if (slot.preenchido() && slot.campoAtual(QStringLiteral("codigobarra")).toString().isEmpty()) {
            vcl::showMessage(QStringLiteral("Impossível Gerar Etiqueta Com Produto Sem Código de Barras!"));
            return;
        }
    }
    for (int k = 1; k <= 3; ++k) {
        const SlotProduto& slot = slotProduto(k);
        if (slot.preenchido() && slot.campoAtual(QStringLiteral("precorevenda")).toDouble() <= 0) {
            vcl::showMessage(QStringLiteral("Impossível Gerar Etiqueta Sem Preço À Prazo"));
            return;
        }
    }
    report::Layout& R = layout();
    for (int k = 1; k <= 3; ++k) {
        const SlotProduto& slot = slotProduto(k);
        report::MemoryDataSource& fonte = *m_fontes[size_t(k - 1)];
        // Cleared on every OK so that a slot emptied since the last print leaves its position
        // blank instead of repeating the old product.
        fonte.clearRows();
        QString codigo;
        if (slot.preenchido()) {
            QVariantList valores;
            for (const char* campo : camposPrecoMod39)
                valores << slot.campoAtual(QLatin1String(campo));
            fonte.addRow(valores);
            // For an empty slot codigo stays empty, so its position's symbology is chosen for
            // length 0.
            codigo = slot.campoAtual(QStringLiteral("codigobarra")).toString().trimmed();
        }
        // Attached even when it has no rows, so a blank position reads an empty source.
        R.setDataSource(fonte.name(), &fonte);
        // The position's barcode in the symbology its code fits (EAN-8 for 8 digits...), as every other family.
        if (report::LayoutObject* barras = R.findObject(QStringLiteral("BarCode%1").arg(k)))
            barras->setSymbology(report::symbologyForLength(int(codigo.size())));
    }
    OpcoesImprimirLayout opcoes;
    opcoes.origem = OrigemConfiguracao::Nenhuma;
    // A strip of three chosen products: named by the form, not by the product the main window shows.
    const report::ScopedJobTitle titulo(report::jobTitle(ContextoImpressao.ModeloImpressao, windowTitle()));
    // Nothing here closes the form, so after printing the slots stay filled for another print.
    ImprimirLayout(R, opcoes);
}

void TFProdutosEtiqueta3x1PrecoMod39::btnBtn_QtdCancelClick()
{
    FecharCancelado();
}

void TFProdutosEtiqueta3x1PrecoMod39::done(int resultado)
{
    // Runs before the base done for every result, so any close through done leaves the slots and
    // prices empty for the next show.
    FormClose();
    TFSeletorProdutos::done(resultado);
}

void TFProdutosEtiqueta3x1PrecoMod39::FormClose()
{
    for (int k = 1; k <= 3; ++k)
        slotProduto(k).limpar();
    for (vcl::CurrencyEdit* e : m_precos)
        e->clearValue();
    QListaProdutos->close();
}

// The MOD 40 form: the same controls and checks, with its own owner name and the layout
// frxR3por1MOD40.
TFProdutosEtiqueta3x1PrecoMod40::TFProdutosEtiqueta3x1PrecoMod40(QWidget* parent)
    : TFProdutosEtiqueta3x1PrecoMod39(parent, QStringLiteral("TFProdutosEtiqueta3x1PrecoMod40"),
                                      QStringLiteral("frxR3por1MOD40"))
{
}

TFProdutosEtiqueta3x1PrecoMod39& SeletorProdutos3x1PrecoMod39(QWidget* parent)
{
    return vcl::ensureForm(FProdutosEtiqueta3x1PrecoMod39, parent);
}

TFProdutosEtiqueta3x1PrecoMod40& SeletorProdutos3x1PrecoMod40(QWidget* parent)
{
    return vcl::ensureForm(FProdutosEtiqueta3x1PrecoMod40, parent);
}
