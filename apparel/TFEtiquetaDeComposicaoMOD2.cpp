/*
 * A dialog that turns five typed fibre shares and an optional size into the composition label of
 * the current product and opens its print preview. FormShow empties every field on each showing
 * and enables the size only for the two models that print it. "Imprimir" checks each share,
 * requires the five to add up to exactly 100 in hundredths, and rebuilds composicao1, tamanho1 and
 * imagem. It then reopens the barcode query for the product of the label window, fills the layout
 * that the print context's model names, and accepts only after a preview was shown. The destructor
 * unbinds the query's data source from the shared layout it was lent to.
 */
#include "apparel/TFEtiquetaDeComposicaoMOD2.h"

#include "apparel/PastaImagensComposicao.h"
#include "apparel/PercentualFibra.h"
#include "controls/TEnterTabC.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "jobs/ImprimirLayout.h"
#include "platform/db/Query.h"
#include "platform/report/Barcode.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutObject.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/QueryDataSource.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PictureButton.h"
#include "shell/ContextoImpressao.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

// The instance FormularioComposicaoMOD2 passes to vcl::ensureForm.
TFEtiquetaDeComposicaoMOD2* FEtiquetaDeComposicaoMOD2 = nullptr;

namespace modeloscomposicaomod2 {
// Compared by exact equality with ContextoImpressao.ModeloImpressao, so each text must match the
// model name the print context holds, character for character.
QString UmaEtiqueta() { return QStringLiteral("5,9cm Largura x 3,9cm Altura = 1 Etiqueta MOD2"); }
QString TresEtiquetas() { return QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas Composicao"); }
QString Tag4x1MOD5() { return QStringLiteral("10,2cm Largura x 4,9cm Altura Tag 4x1 MOD 5"); }
QString Tag4x1MOD4() { return QStringLiteral("10,2cm Largura x 4,9cm Altura Tag 4x1 MOD 4"); }
} // namespace modeloscomposicaomod2

namespace {

// The current product's barcodes longer than 7 characters, greatest first; the single-label model
// reads the row the query stands on after open.
const char* const sqlCodigoBarrasComposicaoMOD2 = "select codcodigobarra, codproduto, codigobarra from codigobarra\n"
                                                  "where length(codigobarra) > 7\n"
                                                  "and codproduto = :codproduto\n"
                                                  "order by codigobarra desc";

// Owner names under which report::layout looks the layouts up; the destructor must use the same
// owner to find the layout it bound.
const QString donoComposicaoMOD2 = QStringLiteral("TFEtiquetaDeComposicaoMOD2");
const QString donoModelosMOD2 = QStringLiteral("TDMModelosEtiqueta");

// Layouts are reused across jobs, so each "Picture…" box is emptied first; a box the new job
// leaves without a picture then shows nothing rather than the last job's picture.
void limparFigurasMOD2(report::Layout& R)
{
    for (report::LayoutObject* o : R.objects())
        if (o->kind() == report::ObjectKind::Picture && o->name().startsWith(QLatin1String("Picture")))
            o->setPictureFile(QString());
}

void visualizarComposicaoMOD2(report::Layout& R)
{
    OpcoesImprimirLayout opcoes;
    opcoes.origem = OrigemConfiguracao::Nenhuma;
    opcoes.dialogoNaVisualizacao = true;
    ImprimirLayout(R, opcoes);
}

} // namespace

// The fibre of each edit is its index i (0 cotton … 4 polyamide), shared by the labels,
// ConferirPercentualAoSair, Centesimos and TextoComposicao; reordering one breaks the others.
TFEtiquetaDeComposicaoMOD2::TFEtiquetaDeComposicaoMOD2(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FEtiquetaDeComposicaoMOD2"));
    setWindowTitle(QStringLiteral("Etiquetas de Composição"));
    auto* layout = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral(" Produto 1 "), this);
    auto* grade = new QGridLayout(grupo);
    static const char* const legendas[] = {"Algodão", "Poliéster", "Elastano", "Viscose", "Poliamida"};
    for (int i = 0; i < 5; ++i) {
        CurrencyEdit[size_t(i)] = new vcl::CurrencyEdit(grupo);
        CurrencyEdit[size_t(i)]->setObjectName(QStringLiteral("CurrencyEdit%1").arg(i + 1));
        CurrencyEdit[size_t(i)]->setDisplayFormat(QStringLiteral("0.00;-0.00"));
        CurrencyEdit[size_t(i)]->setZeroEmpty(true);
        grade->addWidget(new QLabel(QString::fromUtf8(legendas[i]), grupo), 0, i);
        grade->addWidget(CurrencyEdit[size_t(i)], 1, i);
        ConferirPercentualAoSair(CurrencyEdit[size_t(i)], composicao::Fibra(i));
    }
    edttamanho1 = new QLineEdit(grupo);
    edttamanho1->setObjectName(QStringLiteral("edttamanho1"));
    edttamanho1->setEnabled(false);
    grade->addWidget(new QLabel(QStringLiteral("Tamanho"), grupo), 0, 5);
    grade->addWidget(edttamanho1, 1, 5);
    layout->addWidget(grupo);
    auto* botoes = new QHBoxLayout;
    auto* ok = new vcl::PictureButton(this);
    ok->setKind(vcl::PictureButton::OK);
    ok->setText(QStringLiteral("Imprimir"));
    btnBtn_QtdEtOk = ok;
    btnBtn_QtdEtOk->setObjectName(QStringLiteral("btnBtn_QtdEtOk"));
    auto* cancelar = new vcl::PictureButton(this);
    cancelar->setKind(vcl::PictureButton::Cancel);
    btnBtn_QtdCancel = cancelar;
    btnBtn_QtdCancel->setObjectName(QStringLiteral("btnBtn_QtdCancel"));
    // With autoDefault off, Enter in a field does not press a button; TEnterTabC turns it into a
    // move to the next field.
    btnBtn_QtdEtOk->setAutoDefault(false);
    btnBtn_QtdCancel->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(btnBtn_QtdEtOk);
    botoes->addWidget(btnBtn_QtdCancel);
    layout->addLayout(botoes);
    // Tab runs through the five shares in fibre order and then to the size.
    for (int i = 0; i < 4; ++i)
        setTabOrder(CurrencyEdit[size_t(i)], CurrencyEdit[size_t(i + 1)]);
    setTabOrder(CurrencyEdit[4], edttamanho1);
    EnterTabC1 = new TEnterTabC(this);
    EnterTabC1->setObjectName(QStringLiteral("EnterTabC1"));
    EnterTabC1->setEnterAsTab(true);

    // The query has no connection here; btnBtn_QtdEtOkClick sets it from the label window before
    // each open. The data source wraps it under the name the MOD1 layout reads.
    QCodigoBarras = new db::Query(nullptr, this);
    QCodigoBarras->setObjectName(QStringLiteral("QCodigoBarras"));
    QCodigoBarras->setSql(QString::fromLatin1(sqlCodigoBarrasComposicaoMOD2));
    m_codigoBarra = std::make_unique<report::QueryDataSource>(QStringLiteral("frxDBDQCodigoBarra"), QCodigoBarras);

    vcl::connect(btnBtn_QtdEtOk, &QPushButton::clicked, this, &TFEtiquetaDeComposicaoMOD2::btnBtn_QtdEtOkClick);
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFEtiquetaDeComposicaoMOD2::btnBtn_QtdCancelClick);
}

// The layout outlives this dialog, so the data source is removed only while it is still this
// dialog's; a pointer to the destroyed source is not left behind, and a source bound by someone
// else is not cleared.
TFEtiquetaDeComposicaoMOD2::~TFEtiquetaDeComposicaoMOD2()
{
    report::Layout& R = report::layout(donoComposicaoMOD2, QStringLiteral("frxREtiquetaComposicaoMOD1"));
    if (R.dataSource(QStringLiteral("frxDBDQCodigoBarra")) == m_codigoBarra.get())
        R.setDataSource(QStringLiteral("frxDBDQCodigoBarra"), nullptr);
}

// The window is centred before it appears; FormShow then resets the fields for the current model.
void TFEtiquetaDeComposicaoMOD2::showEvent(QShowEvent* event)
{
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

// The size is typed only for the three-across strip and Tag 4x1 MOD 5; for the other models it
// stays disabled, so tamanho1 stays empty.
void TFEtiquetaDeComposicaoMOD2::FormShow()
{
    const QString modelo = ContextoImpressao.ModeloImpressao;
    edttamanho1->setEnabled(modelo == modeloscomposicaomod2::TresEtiquetas() ||
                            modelo == modeloscomposicaomod2::Tag4x1MOD5());
    edttamanho1->clear();
    for (vcl::CurrencyEdit* e : CurrencyEdit)
        e->clearValue();
    CurrencyEdit[0]->setFocus();
}

// Integer division drops anything finer than hundredths; if rtl::Currency::Scale is 10000, 33,5 is
// raw 335000, divided by 100 gives 3350.
std::array<qint64, 5> TFEtiquetaDeComposicaoMOD2::Centesimos() const
{
    std::array<qint64, 5> c{};
    for (size_t i = 0; i < 5; ++i)
        c[i] = CurrencyEdit[i]->value().raw() / (rtl::Currency::Scale / 100);
    return c;
}

// Shares of 0 are left out, so {6000, 4000, 0, 0, 0} gives two lines, cotton then polyester, in
// fibre order.
QString TFEtiquetaDeComposicaoMOD2::TextoComposicao(const std::array<qint64, 5>& centesimos)
{
    static const char* const sufixos[] = {"% Algodão", "% Poliéster", "% Elastano", "% Viscose", "% Poliamida"};
    QStringList linhas;
    for (size_t i = 0; i < 5; ++i)
        if (centesimos[i] > 0)
            linhas << rtl::floatToStr(double(centesimos[i]) / 100.0) + QString::fromUtf8(sufixos[i]);
    return linhas.join(QStringLiteral("\r\n"));
}

// Only called after the five shares add up to 10000, so each pair tested fixes all five: 5000/5000
// means the other three are 0. Any other mix, such as 6000/4000, gives no picture.
QString TFEtiquetaDeComposicaoMOD2::ImagemTresEtiquetas(qint64 algodao, qint64 poliester)
{
    if (algodao == 10000)
        return QStringLiteral("modo de lavagem algodao.png");
    if (poliester == 10000)
        return QStringLiteral("modo de lavagem poliester 100.png");
    if (algodao == 5000 && poliester == 5000)
        return QStringLiteral("modo de lavagem algodao-poliester.png");
    if (algodao == 7000 && poliester == 3000)
        return QStringLiteral("modo de lavagem algodao MOD3.png");
    return {};
}

// The outputs are cleared first, so a rejected share or a sum other than 10000 returns with them
// empty, without printing and with the dialog still open.
void TFEtiquetaDeComposicaoMOD2::btnBtn_QtdEtOkClick()
{
    composicao1.clear();
    imagem = {};
    tamanho1.clear();
    // Each share is a part of the piece (110 and -10 add up to 100, but are no composition).
    for (int i = 0; i < 5; ++i)
        if (!PercentualAceito(CurrencyEdit[size_t(i)], composicao::Fibra(i)))
            return;
    // Summed in hundredths, so 33,3 + 33,3 + 33,4 is exactly 100.
    const std::array<qint64, 5> c = Centesimos();
    qint64 soma = 0;
    for (qint64 v : c)
        soma += v;
    if (soma != 10000)
        return;
    composicao1 = TextoComposicao(c);
    // A size left in a disabled edit is never printed.
    if (!edttamanho1->text().isEmpty() && edttamanho1->isEnabled())
        tamanho1 = QStringLiteral("Tamanho: ") + edttamanho1->text();

    // Without the label window the query stays closed, and the single-label model falls back to
    // the MOD2 layout with its barcode hidden. With the window but no current product row, the
    // parameter is 0.
    TFImprimeEtiqueta* janela = FImprimeEtiqueta;
    // Closed before the connection and parameter change, so it is reopened with both.
    QCodigoBarras->close();
    if (janela) {
        QCodigoBarras->setConnection(&janela->ZConnection1);
        const bool temProduto = janela->ZQuery1 && janela->ZQuery1->isActive() && !janela->ZQuery1->isEmpty();
        QCodigoBarras->paramByName(QStringLiteral("codproduto"))
            .setValue(temProduto ? int(janela->ZQuery1->fieldByName(QStringLiteral("codproduto")).asInteger()) : 0);
        QCodigoBarras->open();
    }

    const QString modelo = ContextoImpressao.ModeloImpressao;
    // The alternative CNPJ from the configuration, passed as "cnpjcpf" to the three-across strip
    // and the single label.
    const QString cnpj = ConfiguracaoTexto(QStringLiteral("cnpjcpfalternativo"));
    if (modelo == modeloscomposicaomod2::TresEtiquetas()) {
        // All three labels get the same composition and the one picture chosen from the cotton and
        // polyester shares.
        report::Layout& R = report::layout(donoModelosMOD2, QStringLiteral("frxR3x2ComComposicao"));
        const QString figura = CaminhoImagemComposicao(ImagemTresEtiquetas(c[0], c[1]));
        for (int n = 0; n < 3; ++n) {
            imagem[size_t(n)] = figura;
            R.setVariable(QStringLiteral("composicao%1").arg(n + 1), composicao1);
        }
        R.setVariable(QStringLiteral("tamanho"), tamanho1);
        R.setVariable(QStringLiteral("cnpjcpf"), cnpj);
        // Pictures are cleared before loading, so an empty name from ImagemTresEtiquetas leaves
        // the three boxes empty.
        limparFigurasMOD2(R);
        for (int n = 0; n < 3; ++n)
            CarregarImagemComposicao(R.object(QStringLiteral("Picture%1").arg(n + 1)), imagem[size_t(n)]);
        visualizarComposicaoMOD2(R);
    } else if (modelo == modeloscomposicaomod2::Tag4x1MOD5() || modelo == modeloscomposicaomod2::Tag4x1MOD4()) {
        // MOD 4 prints on the same four tags as MOD 5, with the cotton care picture and no size.
        const bool mod5 = modelo == modeloscomposicaomod2::Tag4x1MOD5();
        report::Layout& R = report::layout(donoModelosMOD2, QStringLiteral("frxRTag4x1Personalizada"));
        // MOD 5 uses the "MOD3" cotton picture and MOD 4 the plain cotton one, whatever the shares
        // are; with MOD 4 the size edit is disabled, so every "tamanhoN" is empty.
        const QString figura = CaminhoImagemComposicao(mod5 ? QStringLiteral("modo de lavagem algodao MOD3.png")
                                                            : QStringLiteral("modo de lavagem algodao.png"));
        limparFigurasMOD2(R);
        for (int n = 0; n < 4; ++n) {
            imagem[size_t(n)] = figura;
            R.setVariable(QStringLiteral("composicao%1").arg(n + 1), composicao1);
            R.setVariable(QStringLiteral("tamanho%1").arg(n + 1), tamanho1);
            CarregarImagemComposicao(R.object(QStringLiteral("Picture%1").arg(n + 1)), figura);
        }
        // Only the four-tag strips get the footer text from the configuration.
        R.setVariable(QStringLiteral("rodape1"), ConfiguracaoTexto(QStringLiteral("rodapeetiquetas")));
        visualizarComposicaoMOD2(R);
    } else if (modelo == modeloscomposicaomod2::UmaEtiqueta()) {
        // A barcode row found selects the MOD1 layout, bound to the query's data source; without
        // one, the MOD2 layout takes the code from the label window's current product, if any.
        const bool daTabela = QCodigoBarras->isActive() && !QCodigoBarras->isEmpty();
        report::Layout& R = report::layout(
            donoComposicaoMOD2, daTabela ? QStringLiteral("frxREtiquetaComposicaoMOD1") : QStringLiteral("frxREtiquetaComposicaoMOD2"));
        if (daTabela)
            R.setDataSource(QStringLiteral("frxDBDQCodigoBarra"), m_codigoBarra.get());
        QString codigo;
        if (daTabela)
            codigo = QCodigoBarras->fieldByName(QStringLiteral("codigobarra")).asString().trimmed();
        else if (janela && janela->ZQuery1 && janela->ZQuery1->isActive() && !janela->ZQuery1->isEmpty())
            codigo = janela->ZQuery1->fieldByName(QStringLiteral("codigobarra")).asString().trimmed();
        R.setVariable(QStringLiteral("composicao"), composicao1);
        // The shop's alternative CNPJ, when set, takes the place of the issuer's on the label.
        R.setVariable(QStringLiteral("cnpjcpf"), cnpj);
        // The symbology follows the length of the code, and the barcode is hidden when there is no
        // code.
        R.object(QStringLiteral("BarCode1")).setSymbology(report::symbologyForLength(int(codigo.size())));
        R.object(QStringLiteral("BarCode1")).setVisible(!codigo.isEmpty());
        visualizarComposicaoMOD2(R);
    } else {
        // An unknown model prints nothing and leaves the dialog open.
        return;
    }
    // Reached only after one of the four previews.
    accept();
}

void TFEtiquetaDeComposicaoMOD2::btnBtn_QtdCancelClick()
{
    reject();
}

// Hands back the run's single instance through vcl::ensureForm.
TFEtiquetaDeComposicaoMOD2& FormularioComposicaoMOD2(QWidget* parent)
{
    return vcl::ensureForm(FEtiquetaDeComposicaoMOD2, parent);
}
