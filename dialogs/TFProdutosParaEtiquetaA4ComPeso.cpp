/*
 * Builds seven product strips in code for the A4 weighed-product sheet. Each strip has a weight
 * edit and an expiry date beside the base selector's code and lookup. Every showing resets the
 * strips through AjustarExtras, and leaving a code edit looks the product up by product code. OK
 * first validates the weight of every filled strip, then writes five texts per strip to the main
 * label window, clearing them for blank strips, and confirms. Cancelar closes without touching
 * them.
 */
#include "dialogs/TFProdutosParaEtiquetaA4ComPeso.h"

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/DateEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TFProdutosParaEtiquetaA4ComPeso* FProdutosParaEtiquetaA4ComPeso = nullptr;

namespace {

// Object names of the seven strip groups in strip order; index k - 1 names strip k.
const char* const GruposA4ComPeso[7] = {"grp1", "grp2", "grp3", "grp4", "GroupBox1", "GroupBox2", "GroupBox3"};

} // namespace

TFProdutosParaEtiquetaA4ComPeso::TFProdutosParaEtiquetaA4ComPeso(QWidget* parent)
    : TFSeletorProdutos(QStringLiteral("select \np.codproduto, \np.descricao, \np.preco,\np.validade\nfrom produto p\n"
                                       "order by p.descricao"),
                        parent)
{
    setObjectName(QStringLiteral("FProdutosParaEtiquetaA4ComPeso"));
    setWindowTitle(QStringLiteral("Produtos para Etiqueta A4"));
    // Left only through OK or Cancelar.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    auto* raiz = new QVBoxLayout(this);
    for (int k = 1; k <= 7; ++k) {
        // The group gets the two extra column labels; the weight and date below go in row 1,
        // columns 2 and 3, of its grid.
        const GrupoSlot g = criarGrupoSlot(60, 260, {QStringLiteral("Peso"), QStringLiteral("Validade")});
        g.grupo->setObjectName(QLatin1String(GruposA4ComPeso[k - 1]));
        auto* peso = new QLineEdit(g.grupo);
        peso->setObjectName(QStringLiteral("edtpeso%1").arg(k));
        peso->setFixedWidth(70);
        // At most six digits, which matches the 999999 g ceiling of PesoDigitado. An empty or zero
        // entry still passes here and is refused on OK.
        peso->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), peso));
        auto* validade = new vcl::DateEdit(g.grupo);
        validade->setObjectName(QStringLiteral("DEValidade%1").arg(k));
        validade->setCalendarButton(true);
        g.grade->addWidget(peso, 1, 2);
        g.grade->addWidget(validade, 1, 3);
        raiz->addWidget(g.grupo);
        // Stored by strip, so peso(k) and validade(k) reach strip k.
        m_pesos[size_t(k - 1)] = peso;
        m_validades[size_t(k - 1)] = validade;
    }
    QWidget* painel = criarPainelOkCancelar(btnBtn_QtdEtOk, btnBtn_QtdCancel);
    raiz->addWidget(painel);
    usarEnterComoTab();
    ligarOk(btnBtn_QtdEtOk, [this] { btnBtn_QtdEtOkClick(); });
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFProdutosParaEtiquetaA4ComPeso::btnBtn_QtdCancelClick);
}

QString TFProdutosParaEtiquetaA4ComPeso::TextoPrecoPeso(const rtl::Currency& precoQuilo, qint64 gramas)
{
    // Multiplies before dividing by 1000: 30,00 a kilo with 250 g gives 7500, then 7,5, shown with
    // two decimals.
    return QStringLiteral("R$ ") + rtl::formatNumber(precoQuilo * gramas / qint64(1000), 2);
}

qint64 TFProdutosParaEtiquetaA4ComPeso::PesoDigitado(const QString& texto)
{
    bool ok = false;
    // Surrounding spaces are ignored. Text that is not a whole number, such as an empty edit or
    // "1,5", fails the conversion and yields 0, and so do 0 and anything above 999999.
    const qint64 gramas = texto.trimmed().toLongLong(&ok);
    return ok && gramas >= 1 && gramas <= 999999 ? gramas : 0;
}

void TFProdutosParaEtiquetaA4ComPeso::AjustarExtras()
{
    // Every showing starts afresh.
    const QDate validade = rtl::toQDate(rtl::incMonth(rtl::date(), 8));
    for (int k = 1; k <= 7; ++k) {
        // Clears each slot's product and puts back 100 g, so nothing from an earlier job carries
        // over.
        slotProduto(k).limpar();
        peso(k)->setText(QStringLiteral("100"));
        this->validade(k)->setDate(validade);
    }
}

void TFProdutosParaEtiquetaA4ComPeso::SaidaCodigo(SlotProduto& slot)
{
    const QString texto = slot.codigo()->text().trimmed();
    // Emptying the code edit removes the slot's product instead of keeping the previous one; any
    // other text is looked up as a product code.
    if (texto.isEmpty())
        slot.definirChave(QVariant());
    else
        BuscarCodigoDoProduto(slot, texto);
}

void TFProdutosParaEtiquetaA4ComPeso::SaidaLookup(SlotProduto& slot)
{
    slot.mostrarCodigo();
}

void TFProdutosParaEtiquetaA4ComPeso::btnBtn_QtdEtOkClick()
{
    // Every weight is checked before anything is written.
    for (int k = 1; k <= 7; ++k) {
        // Only filled strips are checked. The first bad weight shows the message and takes the
        // focus, with its text selected for retyping.
        if (slotProduto(k).preenchido() && PesoDigitado(peso(k)->text()) == 0) {
            vcl::showMessage(QStringLiteral("Peso inválido!"));
            peso(k)->setFocus();
            peso(k)->selectAll();
            return;
        }
    }
    TFImprimeEtiqueta& j = janela();
    QString* produtos[] = {&j.produto1, &j.produto2, &j.produto3, &j.produto4, &j.produto5, &j.produto6, &j.produto7};
    QString* precos[] = {&j.preco1, &j.preco2, &j.preco3, &j.preco4, &j.preco5, &j.preco6, &j.preco7};
    QString* pesos[] = {&j.peso1, &j.peso2, &j.peso3, &j.peso4, &j.peso5, &j.peso6, &j.peso7};
    QString* codigos[] = {&j.codigo1, &j.codigo2, &j.codigo3, &j.codigo4, &j.codigo5, &j.codigo6, &j.codigo7};
    QString* validades[] = {&j.validade1, &j.validade2, &j.validade3, &j.validade4, &j.validade5, &j.validade6,
                            &j.validade7};
    for (int i = 0; i < 7; ++i) {
        const SlotProduto& slot = slotProduto(i + 1);
        if (!slot.preenchido()) {
            // A blank strip clears all five texts, so a strip from an earlier job does not print
            // again.
            for (QString* campo : {produtos[i], precos[i], pesos[i], codigos[i], validades[i]})
                campo->clear();
            continue;
        }
        // Already checked above, so the weight lies between 1 and 999999; 350 becomes " / 350g".
        const qint64 gramas = PesoDigitado(peso(i + 1)->text());
        // A null price is taken as 0 before the price of the weight is computed.
        const QVariant preco = slot.campoAtual(QStringLiteral("preco"));
        *produtos[i] = slot.campoAtual(QStringLiteral("descricao")).toString();
        *precos[i] = TextoPrecoPeso(rtl::Currency::fromDouble(preco.isNull() ? 0.0 : preco.toDouble()), gramas);
        *pesos[i] = QStringLiteral(" / %1g").arg(gramas);
        *codigos[i] = QString::number(slot.codproduto());
        *validades[i] = QStringLiteral("Validade.: ") + validade(i + 1)->text();
    }
    Confirmar();
}

void TFProdutosParaEtiquetaA4ComPeso::btnBtn_QtdCancelClick()
{
    // Leaves the entries as they are; AjustarExtras resets them on the next showing.
    FecharCancelado();
}

TFProdutosParaEtiquetaA4ComPeso& SeletorProdutosA4ComPeso(QWidget* parent)
{
    return vcl::ensureForm(FProdutosParaEtiquetaA4ComPeso, parent);
}
