/*
 * Runs the three-slot product picker for the three-across label models, with a count, a size text
 * and a price per slot. The configured model and the etiquetadeprecoproduto setting choose one of
 * four paths in CaminhoDoModelo. AjustarExtras enables the edits for that path, and OK hands the
 * slots to the main window according to it: counts and codes, product queries with or without
 * sizes, or counts and prices. The widgets come from the .ui file and are mirrored into named
 * members and into m_quantidades, m_tamanhos and m_precos, which are indexed by slot number minus
 * one. A close through done clears every slot and edit.
 */
#include "dialogs/TFProdutosEtiqueta3x1Preco.h"

#include "dialogs/LookupProduto.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PictureButton.h"
#include "shell/TFImprimeEtiqueta.h"
#include "ui_TFProdutosEtiqueta3x1Preco.h"

#include <optional>

// The single instance of the run, created by SeletorProdutos3x1Preco on first use.
TFProdutosEtiqueta3x1Preco* FProdutosEtiqueta3x1Preco = nullptr;

namespace {

// One row per product and barcode. The left join keeps products without a barcode (codigobarra
// null), and because distinct covers the whole row, a product with two barcodes is listed twice.
const char* const sqlListaEtiqueta3x1Preco = "select distinct(p.codproduto), p.descricao, cb.codigobarra, p.codalternativoa from produto p\n"
                             "left join codigobarra cb on cb.codproduto = p.codproduto\n"
                             "order by p.descricao";

// Reads a model name as UTF-8, so names with accented letters compare equal to the configured
// QString.
QString M(const char* modelo)
{
    return QString::fromUtf8(modelo);
}

// True only when modelo equals one of the names exactly; case and spacing both count.
bool umDe(const QString& modelo, std::initializer_list<const char*> nomes)
{
    for (const char* n : nomes)
        if (modelo == M(n))
            return true;
    return false;
}

// The model names that choose the paths; the configured text must match one of them character for
// character.
const char* const ComPrecos = "3cm Largura x 2cm Altura = 3 Etiquetas Com Preços";
const char* const Mod6 = "3cm Largura x 2cm Altura = 3 Etiquetas MOD 6";
const char* const Mod16 = "3cm Largura x 2cm Altura = 3 Etiquetas MOD 16";
const char* const Mod17 = "3cm Largura x 2cm Altura = 3 Etiquetas MOD 17";
const char* const Mod30 = "3cm Largura x 2cm Altura = 3 Etiquetas MOD 30";
const char* const Mod33 = "3cm Largura x 2cm Altura = 3 Etiquetas MOD 33";
const char* const A4de65 = "21cm Largura x 29,7cm Altura = 65 Etiquetas";
const char* const De34x6 = "3,4cm Largura x 6cm Altura = 3 Etiquetas";
const char* const Logo10x66 = "10cm Largura x 6,6cm Altura = 3 Etiquetas Logo";
const char* const Mod2_10x66 = "10cm Largura x 6,6cm Altura = 3 Etiquetas Mod 2";
const char* const Mod3_10x66 = "10cm Largura x 6,6cm Altura = 3 Etiquetas Mod 3";
const char* const Mod4_10x66 = "10cm Largura x 6,6cm Altura = 3 Etiquetas Mod 4";

// A count of labels as typed: a whole number from 0 to the limit; anything else is refused.
std::optional<int> quantidadeDigitada(const QString& texto)
{
    bool ok = false;
    // Surrounding spaces are dropped before conversion. For example, " 12 " gives 12, while an
    // empty text fails toInt and is refused, and so are "-1" and anything above QuantidadeMaxima.
    const int q = texto.trimmed().toInt(&ok);
    if (!ok || q < 0 || q > TFProdutosEtiqueta3x1Preco::QuantidadeMaxima)
        return std::nullopt;
    return q;
}

} // namespace

// The base class gets the barcode-aware product list.
TFProdutosEtiqueta3x1Preco::TFProdutosEtiqueta3x1Preco(QWidget* parent)
    : TFSeletorProdutos(QString::fromLatin1(sqlListaEtiqueta3x1Preco), parent), ui(new Ui::TFProdutosEtiqueta3x1Preco)
{
    ui->setupUi(this);
    edt1 = ui->edt1;
    edt2 = ui->edt2;
    edt3 = ui->edt3;
    DBLookupComboBox1 = ui->DBLookupComboBox1;
    DBLookupComboBox2 = ui->DBLookupComboBox2;
    DBLookupComboBox3 = ui->DBLookupComboBox3;
    edtquantidade1 = ui->edtquantidade1;
    edtquantidade2 = ui->edtquantidade2;
    edtquantidade3 = ui->edtquantidade3;
    Edit1 = ui->Edit1;
    Edit2 = ui->Edit2;
    Edit3 = ui->Edit3;
    CurrencyEdit1 = ui->CurrencyEdit1;
    CurrencyEdit2 = ui->CurrencyEdit2;
    CurrencyEdit3 = ui->CurrencyEdit3;
    btnBtn_QtdEtOk = ui->btnBtn_QtdEtOk;
    btnBtn_QtdCancel = ui->btnBtn_QtdCancel;
    // The arrays hold the edits in slot order, so index 0 belongs to slot 1.
    m_quantidades = {edtquantidade1, edtquantidade2, edtquantidade3};
    m_tamanhos = {Edit1, Edit2, Edit3};
    m_precos = {CurrencyEdit1, CurrencyEdit2, CurrencyEdit3};

    // The slots are added in the same order as the arrays above, which are indexed by slot number
    // minus one.
    adicionarSlot(edt1, DBLookupComboBox1);
    adicionarSlot(edt2, DBLookupComboBox2);
    adicionarSlot(edt3, DBLookupComboBox3);
    usarEnterComoTab();
    ligarOk(btnBtn_QtdEtOk, [this] { btnBtn_QtdEtOkClick(); });
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFProdutosEtiqueta3x1Preco::btnBtn_QtdCancelClick);
}

TFProdutosEtiqueta3x1Preco::~TFProdutosEtiqueta3x1Preco()
{
    delete ui;
}

// The checks run in order. Four models take counts and six take products with sizes. MOD 16 takes
// prices only while the setting is on, and every other model, including MOD 16 with the setting
// off, takes plain products. For example, MOD 33 is in no list and goes to Produtos.
TFProdutosEtiqueta3x1Preco::Caminho TFProdutosEtiqueta3x1Preco::CaminhoDoModelo(const QString& modelo,
                                                                              bool etiquetadeprecoproduto)
{
    if (umDe(modelo, {ComPrecos, Mod6, A4de65, Mod17}))
        return Caminho::Quantidades;
    if (umDe(modelo, {De34x6, Mod30, Logo10x66, Mod2_10x66, Mod3_10x66, Mod4_10x66}))
        return Caminho::ProdutosETamanhos;
    if (modelo == M(Mod16) && etiquetadeprecoproduto)
        return Caminho::Precos;
    return Caminho::Produtos;
}

void TFProdutosEtiqueta3x1Preco::HabilitarQuantidade(bool status)
{
    for (QLineEdit* e : m_quantidades)
        e->setEnabled(status);
}

void TFProdutosEtiqueta3x1Preco::HabilitarTamanho(bool status)
{
    for (QLineEdit* e : m_tamanhos)
        e->setEnabled(status);
}

void TFProdutosEtiqueta3x1Preco::HabilitarPreco(bool status)
{
    for (vcl::CurrencyEdit* e : m_precos)
        e->setEnabled(status);
}

void TFProdutosEtiqueta3x1Preco::AjustarExtras()
{
    const QString modelo = ModeloConfigurado();
    // MOD 16 takes counts and prices only when it prints price labels: an edit whose value goes nowhere is
    // not offered.
    const bool precos = CaminhoDoModelo(modelo, ConfiguracaoLigada(QStringLiteral("etiquetadeprecoproduto"))) ==
                        Caminho::Precos;
    // Counts are enabled for the count models and for MOD 16 on the price path. Sizes are enabled
    // for MOD 6 (a count model whose OK also copies sizes) and for the 3,4cm and the four 10cm
    // models.
    HabilitarQuantidade(umDe(modelo, {A4de65, Mod6, ComPrecos, Mod17}) || precos);
    HabilitarTamanho(umDe(modelo, {Mod6, De34x6, Logo10x66, Mod2_10x66, Mod3_10x66, Mod4_10x66}));
    HabilitarPreco(precos);
}

void TFProdutosEtiqueta3x1Preco::SaidaCodigo(SlotProduto& slot)
{
    BuscarPelaConfiguracao(slot);
}

void TFProdutosEtiqueta3x1Preco::SaidaLookup(SlotProduto& slot)
{
    // A code typed by hand (a barcode, an alternative code) stays as typed.
    if (slot.preenchido() && slot.codigo()->text().isEmpty())
        slot.codigo()->setText(QString::number(slot.codproduto()));
}

// Reads the model and the setting again on every call, so each decision follows the configuration
// as it stands at that moment.
TFProdutosEtiqueta3x1Preco::Caminho TFProdutosEtiqueta3x1Preco::caminhoAtual()
{
    return CaminhoDoModelo(ModeloConfigurado(), ConfiguracaoLigada(QStringLiteral("etiquetadeprecoproduto")));
}

bool TFProdutosEtiqueta3x1Preco::ProdutosContam() const
{
    // Price labels print no product: their code edits play no part.
    return caminhoAtual() != Caminho::Precos;
}

// True only on the count path, for an enabled count edit that holds text. An invalid count still
// counts as typed here and is refused later by okQuantidades.
bool TFProdutosEtiqueta3x1Preco::ValorDigitado(const SlotProduto& slot) const
{
    const QLineEdit* quantidade = m_quantidades[size_t(slot.numero() - 1)];
    return caminhoAtual() == Caminho::Quantidades && quantidade->isEnabled() && !quantidade->text().trimmed().isEmpty();
}

void TFProdutosEtiqueta3x1Preco::btnBtn_QtdEtOkClick()
{
    // A path returns early only when it refuses the input, which leaves the form open; the two
    // product paths cannot refuse.
    switch (caminhoAtual()) {
    case Caminho::Quantidades:
        if (!okQuantidades())
            return;
        break;
    case Caminho::ProdutosETamanhos:
        okProdutos(true);
        break;
    case Caminho::Precos:
        if (!okPrecos())
            return;
        break;
    case Caminho::Produtos:
        okProdutos(false);
        break;
    }
    Confirmar();
}

// A slot with neither product nor count is skipped and hands back count 0. For example, with slot
// 1 holding product 15 and "3", slot 2 empty, and slot 3 holding a product but no count, the
// message appears, the focus goes to slot 3's count and nothing is written.
bool TFProdutosEtiqueta3x1Preco::okQuantidades()
{
    // Every slot is checked before anything is handed back, so a refused OK changes nothing.
    std::array<int, 3> quantidades{};
    for (int k = 1; k <= 3; ++k) {
        SlotProduto& slot = slotProduto(k);
        QLineEdit* edit = m_quantidades[size_t(k - 1)];
        const QString texto = edit->text().trimmed();
        if (!slot.preenchido() && texto.isEmpty())
            continue;
        // A count without its product is named at the slot's code; a product without a valid count at the count
        // itself (the code edit shows the product's code, which leaving it would read again as a barcode).
        const std::optional<int> q = quantidadeDigitada(texto);
        if (!slot.preenchido() || !q) {
            vcl::showMessage(QStringLiteral("Produto e/ou quantidade inválida!"));
            (slot.preenchido() ? edit : slot.codigo())->setFocus();
            return false;
        }
        quantidades[size_t(k - 1)] = *q;
    }
    TFImprimeEtiqueta& j = janela();
    int* qtde[] = {&j.qtdeprod1, &j.qtdeprod2, &j.qtdeprod3};
    int* cod[] = {&j.codprod1, &j.codprod2, &j.codprod3};
    QString* tam[] = {&j.tamanho1, &j.tamanho2, &j.tamanho3};
    // Counts come from the checked array and codes straight from the slots. The size text is
    // copied only for a filled slot, so an empty slot never carries an earlier text.
    for (int i = 0; i < 3; ++i) {
        *qtde[i] = quantidades[size_t(i)];
        *cod[i] = slotProduto(i + 1).codproduto();
        *tam[i] = slotProduto(i + 1).preenchido() ? m_tamanhos[size_t(i)]->text() : QString();
    }
    return true;
}

// comTamanhos is true only on the ProdutosETamanhos path; on the plain Produtos path the main
// window's size texts are left as they were.
void TFProdutosEtiqueta3x1Preco::okProdutos(bool comTamanhos)
{
    TFImprimeEtiqueta& j = janela();
    db::Query* consultas[] = {j.QProduto1, j.QProduto2, j.QProduto3};
    QString* tam[] = {&j.tamanho1, &j.tamanho2, &j.tamanho3};
    for (int i = 0; i < 3; ++i) {
        // An empty slot prints blank: its query has no row, never the product of an earlier job.
        const SlotProduto& slot = slotProduto(i + 1);
        AbrirConsulta(consultas[i], slot.codproduto());
        if (comTamanhos)
            *tam[i] = slot.preenchido() ? m_tamanhos[size_t(i)]->text() : QString();
    }
}

// Slot 1 is always checked, so an empty first count is refused as invalid. Slots 2 and 3 are
// skipped when their count is empty and then hand back count 0 and the default price. A count of 0
// is accepted, but it still needs a positive price.
bool TFProdutosEtiqueta3x1Preco::okPrecos()
{
    struct Preco {
        int quantidade = 0;
        rtl::Currency valor;
    };
    std::array<Preco, 3> precos{};
    for (int i = 0; i < 3; ++i) {
        QLineEdit* edit = m_quantidades[size_t(i)];
        const QString texto = edit->text().trimmed();
        if (texto.isEmpty() && i > 0)
            continue; // a slot without a count prints nothing
        const std::optional<int> q = quantidadeDigitada(texto);
        if (!q) {
            vcl::showMessage(QStringLiteral("Quantidade inválida!"));
            edit->setFocus();
            return false;
        }
        // Prices at or below zero are refused, and the focus moves to that slot's price edit.
        if (m_precos[size_t(i)]->value() <= rtl::Currency()) {
            vcl::showMessage(QStringLiteral("Preço inválido!"));
            m_precos[size_t(i)]->setFocus();
            return false;
        }
        precos[size_t(i)] = {*q, m_precos[size_t(i)]->value()};
    }
    TFImprimeEtiqueta& j = janela();
    int* qtde[] = {&j.qtdeprod1, &j.qtdeprod2, &j.qtdeprod3};
    rtl::Currency* avista[] = {&j.valoravista1, &j.valoravista2, &j.valoravista3};
    rtl::Currency* parcelado[] = {&j.valorparcelado1, &j.valorparcelado2, &j.valorparcelado3};
    // The instalment value is the price divided by ten; for example, 59.90 gives 5.99.
    for (int i = 0; i < 3; ++i) {
        *qtde[i] = precos[size_t(i)].quantidade;
        *avista[i] = precos[size_t(i)].valor;
        *parcelado[i] = precos[size_t(i)].valor / 10;
    }
    return true;
}

void TFProdutosEtiqueta3x1Preco::btnBtn_QtdCancelClick()
{
    FecharCancelado();
}

// Takes the same route as the Cancel button.
void TFProdutosEtiqueta3x1Preco::Cancelar()
{
    btnBtn_QtdCancelClick();
}

// Clears the form first, then lets the base class finish closing with the same result.
void TFProdutosEtiqueta3x1Preco::done(int resultado)
{
    FormClose();
    TFSeletorProdutos::done(resultado);
}

// Empties every slot and every count, size and price edit, then closes the product list query.
void TFProdutosEtiqueta3x1Preco::FormClose()
{
    for (int k = 1; k <= 3; ++k)
        slotProduto(k).limpar();
    for (int i = 0; i < 3; ++i) {
        m_quantidades[size_t(i)]->clear();
        m_tamanhos[size_t(i)]->clear();
        m_precos[size_t(i)]->clearValue();
    }
    QListaProdutos->close();
}

TFProdutosEtiqueta3x1Preco& SeletorProdutos3x1Preco(QWidget* parent)
{
    // Creates the form on first use and hands back the same instance afterwards.
    return vcl::ensureForm(FProdutosEtiqueta3x1Preco, parent);
}
