/*
 * Builds the eighteen-slot A4 picker and turns its slots into the main window's queries
 * Produto1EtiquetaA4 to Produto18EtiquetaA4. Each slot has a code edit, a lookup and three
 * instalment fields that AjustarExtras enables only when the utilizarparcelasetiquetaa4 setting is
 * on; with the MOD 1 model slots 17 and 18 are disabled and skipped. OK validates every typed
 * instalment count first, then writes counts and typed values into the TFImprimeEtiqueta fields,
 * reopens each position's query with new parameters and calls Confirmar. done() empties every slot
 * and closes the product list whichever way the dialog ends.
 */
#include "dialogs/TFProdutosEtiquetaA4.h"

#include "dialogs/LookupProduto.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PictureButton.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <stdexcept>

// Set through vcl::ensureForm in SeletorProdutosEtiquetaA4.
TFProdutosEtiquetaA4* FProdutosEtiquetaA4 = nullptr;

namespace {

// Compared with Modelo() as exact text: only this model loses slots 17 and 18, and the same text
// goes into the grey slots' explanation.
const char* const modeloA4Mod1 = "21cm Largura x 29,7cm Altura = 18 Etiq. MOD 1";

} // namespace

// Position 1 gives Produto1EtiquetaA4 and 18 gives Produto18EtiquetaA4; 0 or 19 throws
// std::out_of_range before the array is indexed.
db::Query* ConsultaEtiquetaA4(TFImprimeEtiqueta& j, int posicao)
{
    db::Query* const consultas[] = {
        j.Produto1EtiquetaA4,  j.Produto2EtiquetaA4,  j.Produto3EtiquetaA4,  j.Produto4EtiquetaA4,
        j.Produto5EtiquetaA4,  j.Produto6EtiquetaA4,  j.Produto7EtiquetaA4,  j.Produto8EtiquetaA4,
        j.Produto9EtiquetaA4,  j.Produto10EtiquetaA4, j.Produto11EtiquetaA4, j.Produto12EtiquetaA4,
        j.Produto13EtiquetaA4, j.Produto14EtiquetaA4, j.Produto15EtiquetaA4, j.Produto16EtiquetaA4,
        j.Produto17EtiquetaA4, j.Produto18EtiquetaA4};
    if (posicao < 1 || posicao > 18)
        throw std::out_of_range("posição inexistente");
    return consultas[posicao - 1];
}

// One row per product and barcode; a product without barcodes appears once with a null barcode.
TFProdutosEtiquetaA4::TFProdutosEtiquetaA4(QWidget* parent)
    : TFSeletorProdutos(QStringLiteral("select p.codproduto, cb.codigobarra, p.descricao, p.preco from produto p\n"
                                       "left join codigobarra cb on cb.codproduto = p.codproduto"),
                        parent)
{
    setObjectName(QStringLiteral("FProdutosEtiquetaA4"));
    setWindowTitle(QStringLiteral("Produtos Para Etiqueta A4"));
    // No close button: the dialog ends by OK or Cancel.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* raiz = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    raiz->addLayout(grade);
    // Collects each slot's code, lookup, instalments, instalment value and cash value in slot
    // order, then OK and Cancel; the loop after the buttons chains them into the tab order.
    QList<QWidget*> ordem;
    for (int k = 1; k <= Slots; ++k) {
        auto* grupo = new QGroupBox(QStringLiteral(" Produto %1 ").arg(k), this);
        auto* g = new QGridLayout(grupo);
        // Product and prices on one line under their titles: two slots side by side, as the sheet's labels
        // stand, and nine rows of them fit a 768-pixel screen.
        g->setContentsMargins(6, 2, 6, 4);
        g->setVerticalSpacing(1);
        const char* const rotulos[] = {"Codígo", "Descrição", "Parcelas", "Valor Parcelas", "Valor À Vista"};
        for (int c = 0; c < 5; ++c)
            g->addWidget(new QLabel(QString::fromUtf8(rotulos[c]), grupo), 0, c);
        auto* edt = new QLineEdit(grupo);
        edt->setObjectName(QStringLiteral("edt%1").arg(k));
        edt->setFixedWidth(80);
        auto* combo = new LookupProduto(grupo);
        combo->setObjectName(QStringLiteral("DBLookupComboBox%1").arg(k));
        combo->setMinimumWidth(180);
        auto* parc = new QLineEdit(grupo);
        parc->setObjectName(QStringLiteral("Edit%1Parcelas").arg(k));
        parc->setFixedWidth(50);
        auto* vp = new vcl::CurrencyEdit(grupo);
        vp->setObjectName(QStringLiteral("CE%1ValorParcelas").arg(k));
        auto* vv = new vcl::CurrencyEdit(grupo);
        vv->setObjectName(QStringLiteral("CE%1ValorAVista").arg(k));
        // Start disabled; AjustarExtras enables them at each show when the setting is on.
        for (QWidget* w : {static_cast<QWidget*>(parc), static_cast<QWidget*>(vp), static_cast<QWidget*>(vv)})
            w->setEnabled(false);
        vp->setMaximumWidth(90);
        vv->setMaximumWidth(90);
        g->addWidget(edt, 1, 0);
        g->addWidget(combo, 1, 1);
        g->addWidget(parc, 1, 2);
        g->addWidget(vp, 1, 3);
        g->addWidget(vv, 1, 4);
        g->setColumnStretch(1, 1);
        PosicionarSlot(*grade, grupo, k, Colunas);
        m_parcelas[size_t(k - 1)] = parc;
        m_valorParcelas[size_t(k - 1)] = vp;
        m_valorAVista[size_t(k - 1)] = vv;
        // Registers the pair with the base class; the accessors below read them back through
        // slotProduto(k).
        adicionarSlot(edt, combo);
        ordem << edt << combo << parc << vp << vv;
    }
    auto* barra = new QHBoxLayout;
    barra->addStretch();
    btnBtn_QtdEtOk = new vcl::PictureButton(this);
    btnBtn_QtdEtOk->setObjectName(QStringLiteral("btnBtn_QtdEtOk"));
    btnBtn_QtdEtOk->setText(QStringLiteral("OK"));
    btnBtn_QtdCancel = new vcl::PictureButton(this);
    btnBtn_QtdCancel->setObjectName(QStringLiteral("btnBtn_QtdCancel"));
    btnBtn_QtdCancel->setText(QStringLiteral("Cancelar"));
    for (QPushButton* b : {static_cast<QPushButton*>(btnBtn_QtdEtOk), static_cast<QPushButton*>(btnBtn_QtdCancel)}) {
        // Neither button becomes the default when focused, leaving Enter to usarEnterComoTab.
        b->setAutoDefault(false);
        barra->addWidget(b);
    }
    raiz->addLayout(barra);
    ordem << btnBtn_QtdEtOk << btnBtn_QtdCancel;
    // Eighteen slots of five controls plus two buttons make 92 entries, chained by 91 setTabOrder
    // calls.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    usarEnterComoTab();
    ligarOk(btnBtn_QtdEtOk, [this] { btnBtn_QtdEtOkClick(); });
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFProdutosEtiquetaA4::btnBtn_QtdCancelClick);
}

QLineEdit* TFProdutosEtiquetaA4::codigo(int slot) const
{
    return slotProduto(slot).codigo();
}

LookupProduto* TFProdutosEtiquetaA4::lookup(int slot) const
{
    return slotProduto(slot).lookup();
}

QLineEdit* TFProdutosEtiquetaA4::parcelas(int slot) const
{
    // at() throws for a slot outside 1..18.
    return m_parcelas.at(size_t(slot - 1));
}

vcl::CurrencyEdit* TFProdutosEtiquetaA4::valorParcelas(int slot) const
{
    return m_valorParcelas.at(size_t(slot - 1));
}

vcl::CurrencyEdit* TFProdutosEtiquetaA4::valorAVista(int slot) const
{
    return m_valorAVista.at(size_t(slot - 1));
}

int TFProdutosEtiquetaA4::ParcelasPorFaixa(rtl::Currency preco)
{
    // The bands are open at the top: 79.99 gives 1, 80 gives 2, 119.99 gives 2, 120 gives 3,
    // 199.99 gives 3 and 200 or more gives 4.
    if (preco < rtl::Currency(80))
        return 1;
    if (preco < rtl::Currency(120))
        return 2;
    if (preco < rtl::Currency(200))
        return 3;
    return 4;
}

std::optional<int> TFProdutosEtiquetaA4::ParcelasDigitadas(const QString& texto)
{
    bool ok = false;
    // Surrounding spaces are ignored: " 3 " gives 3, while "2,5", "abc", "0" or "-3" give nullopt.
    const int n = texto.trimmed().toInt(&ok);
    if (!ok || n < 1)
        return std::nullopt;
    return n;
}

bool TFProdutosEtiquetaA4::slotUtilizavel(int slot) const
{
    // With Slots at 18, slots 1..16 are usable for every model, and 17 and 18 for every model but
    // MOD 1.
    return slot <= 16 || Modelo() != QLatin1String(modeloA4Mod1);
}

void TFProdutosEtiquetaA4::AjustarExtras()
{
    // A grey slot says why, in its title and when pointed at.
    const QString porque = QStringLiteral("O modelo \"%1\" imprime 16 etiquetas por folha: as posições 17 e 18 "
                                          "não são impressas.")
                               .arg(QLatin1String(modeloA4Mod1));
    // Only slots 17 and 18 change with the model; slots 1..16 are never disabled here.
    for (int k = 17; k <= Slots; ++k) {
        const bool usado = slotUtilizavel(k);
        codigo(k)->setEnabled(usado);
        lookup(k)->setEnabled(usado);
        // The code edit's parent is the slot's group from the constructor; if it were not a
        // QGroupBox only the edit tooltips would change.
        if (auto* grupo = qobject_cast<QGroupBox*>(codigo(k)->parentWidget())) {
            grupo->setTitle(
                usado ? QStringLiteral(" Produto %1 ").arg(k)
                      : QStringLiteral(" Produto %1 (não impresso: o modelo MOD 1 tem 16 etiquetas) ").arg(k));
            grupo->setToolTip(usado ? QString() : porque);
        }
        for (QWidget* w : {static_cast<QWidget*>(codigo(k)), static_cast<QWidget*>(lookup(k))})
            w->setToolTip(usado ? QString() : porque);
    }
    // The typed instalments follow the setting at every show, so a shop that turns it off types none.
    const bool digitadas = ConfiguracaoLigada(QStringLiteral("utilizarparcelasetiquetaa4"));
    for (int k = 1; k <= Slots; ++k) {
        parcelas(k)->setEnabled(digitadas);
        valorParcelas(k)->setEnabled(digitadas);
        valorAVista(k)->setEnabled(digitadas);
    }
}

bool TFProdutosEtiquetaA4::ValorDigitado(const SlotProduto& slot) const
{
    const QLineEdit* p = parcelas(slot.numero());
    // A slot 17 or 18 under MOD 1 never counts, nor a slot whose instalment edit is disabled by
    // the setting or holds only spaces.
    return slotUtilizavel(slot.numero()) && p->isEnabled() && !p->text().trimmed().isEmpty();
}

void TFProdutosEtiquetaA4::SaidaCodigo(SlotProduto& slot)
{
    const QString texto = slot.codigo()->text();
    // An empty code changes nothing, leaving the slot as the lookup left it.
    if (texto.isEmpty())
        return;
    BuscarCodigoDoProduto(slot, texto, Barras::Prefixo);
}

void TFProdutosEtiquetaA4::SaidaLookup(SlotProduto& slot)
{
    vcl::CurrencyEdit* avista = valorAVista(slot.numero());
    slot.mostrarCodigo();
    // A filled slot's cash value follows its row's preco, with a null price giving a default
    // Currency; an empty slot clears the edit.
    if (slot.preenchido()) {
        const QVariant preco = slot.campoAtual(QStringLiteral("preco"));
        avista->setValue(preco.isNull() ? rtl::Currency() : rtl::Currency::fromDouble(preco.toDouble()));
    } else {
        avista->clearValue();
    }
}

void TFProdutosEtiquetaA4::btnBtn_QtdEtOkClick()
{
    // Every typed count is checked before anything is written or reopened.
    std::array<std::optional<int>, Slots> digitadas{};
    for (int k = 1; k <= Slots; ++k) {
        // Skipped slots get their count from the price band later. Text of only spaces is not
        // empty here, so it reaches ParcelasDigitadas and is refused.
        if (!slotUtilizavel(k) || !slotProduto(k).preenchido() || parcelas(k)->text().isEmpty())
            continue;
        digitadas[size_t(k - 1)] = ParcelasDigitadas(parcelas(k)->text());
        if (!digitadas[size_t(k - 1)]) {
            // The first invalid count stops OK with focus on its edit, before any query is closed.
            vcl::showMessage(QStringLiteral("Quantidade de parcelas inválida!"));
            parcelas(k)->setFocus();
            return;
        }
    }
    TFImprimeEtiqueta& j = janela();
    // The main window's per-position fields, indexed by k - 1 like ConsultaEtiquetaA4's list.
    int* contagem[] = {&j.parcelaproduto1,  &j.parcelaproduto2,  &j.parcelaproduto3,  &j.parcelaproduto4,
                       &j.parcelaproduto5,  &j.parcelaproduto6,  &j.parcelaproduto7,  &j.parcelaproduto8,
                       &j.parcelaproduto9,  &j.parcelaproduto10, &j.parcelaproduto11, &j.parcelaproduto12,
                       &j.parcelaproduto13, &j.parcelaproduto14, &j.parcelaproduto15, &j.parcelaproduto16,
                       &j.parcelaproduto17, &j.parcelaproduto18};
    rtl::Currency* aprazo[] = {&j.aprazo1,  &j.aprazo2,  &j.aprazo3,  &j.aprazo4,  &j.aprazo5,  &j.aprazo6,
                               &j.aprazo7,  &j.aprazo8,  &j.aprazo9,  &j.aprazo10, &j.aprazo11, &j.aprazo12,
                               &j.aprazo13, &j.aprazo14, &j.aprazo15, &j.aprazo16, &j.aprazo17, &j.aprazo18};
    rtl::Currency* avista[] = {&j.avista1,  &j.avista2,  &j.avista3,  &j.avista4,  &j.avista5,  &j.avista6,
                               &j.avista7,  &j.avista8,  &j.avista9,  &j.avista10, &j.avista11, &j.avista12,
                               &j.avista13, &j.avista14, &j.avista15, &j.avista16, &j.avista17, &j.avista18};
    for (int k = 1; k <= Slots; ++k) {
        const size_t i = size_t(k - 1);
        const SlotProduto& slot = slotProduto(k);
        db::Query* q = ConsultaEtiquetaA4(j, k);
        // Every position's query is closed and reopened, so a slot emptied since the last OK gives
        // no row.
        q->close();
        if (slotUtilizavel(k) && slot.preenchido()) {
            int n = 0;
            // With a typed count the typed instalment and cash values are copied as well; without
            // one, aprazo and avista are left untouched and n comes from the price band, so a
            // price of 150 gives 3.
            if (digitadas[i]) {
                n = *digitadas[i];
                *aprazo[i] = valorParcelas(k)->value();
                *avista[i] = valorAVista(k)->value();
            } else {
                const QVariant preco = slot.campoAtual(QStringLiteral("preco"));
                n = ParcelasPorFaixa(preco.isNull() ? rtl::Currency() : rtl::Currency::fromDouble(preco.toDouble()));
            }
            *contagem[i] = n;
            q->paramByName(QStringLiteral("codproduto")).setValue(slot.codproduto());
            q->paramByName(QStringLiteral("parcelas")).setValue(n);
            q->paramByName(QStringLiteral("porcentagem")).setValue(10);
        } else {
            // No product: no row. The count stays 1, so the statement never divides by zero.
            q->paramByName(QStringLiteral("codproduto")).setValue(0);
            q->paramByName(QStringLiteral("parcelas")).setValue(1);
            q->paramByName(QStringLiteral("porcentagem")).setValue(1);
        }
        q->open();
    }
    // Called only once all eighteen queries have been reopened.
    Confirmar();
}

void TFProdutosEtiquetaA4::btnBtn_QtdCancelClick()
{
    FecharCancelado();
}

void TFProdutosEtiquetaA4::Cancelar()
{
    // Routes the base class's cancel to the same path as the Cancel button.
    btnBtn_QtdCancelClick();
}

void TFProdutosEtiquetaA4::done(int r)
{
    // Runs before the base done for every result, so both OK and Cancel leave the form empty for
    // its next use.
    limparTudo();
    TFSeletorProdutos::done(r);
}

void TFProdutosEtiquetaA4::limparTudo()
{
    for (int k = 1; k <= Slots; ++k) {
        slotProduto(k).limpar();
        parcelas(k)->clear();
        valorParcelas(k)->clearValue();
        valorAVista(k)->clearValue();
    }
    QListaProdutos->close();
}

TFProdutosEtiquetaA4& SeletorProdutosEtiquetaA4(QWidget* parent)
{
    return vcl::ensureForm(FProdutosEtiquetaA4, parent);
}
