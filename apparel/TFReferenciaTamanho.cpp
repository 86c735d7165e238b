/*
 * Runs the "Referência/Tamanho" dialog, which fills two labels, each with a reference, a product
 * description, price, size, colour, sector, product code, barcode and date. The configuration
 * decides whether the description is typed into an edit or chosen with a product lookup; FormShow
 * shows one of the two, and the other checks read the mode from which is visible. FormShow also
 * proposes the main window's current product for the labels. "Gravar" runs three checks in order:
 * required fields (camposPreenchidos), code and barcode consistency against an index of the list
 * query (produtosConferem, built on ProdutosListados), then dates. Only then does it copy
 * everything into the window, open its two slot queries and call Confirmar.
 */
#include "apparel/TFReferenciaTamanho.h"

#include "dialogs/ListaSlot.h"
#include "dialogs/LookupProduto.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/DateEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PictureButton.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The single instance, which CaixaReferenciaTamanho hands to vcl::ensureForm; it starts null.
TFReferenciaTamanho* FReferenciaTamanho = nullptr;

namespace {

// The left join gives one row per barcode, and a product without barcodes gets one row with a null
// codigobarra.
const char* const sqlProdutosReferencia = "select p.codproduto, p.descricao, p.codalternativoa, p.preco, cb.codigobarra\n"
                                          "from produto p\n"
                                          "left join codigobarra cb\n"
                                          " on cb.codproduto = p.codproduto\n"
                                          "order by descricao";

// A product of the dialog's list, which holds it once per barcode.
struct ProdutoListado {
    // The product code, which is also the key of the hash that holds this entry.
    int codigo = 0;
    // The description, trimmed; NomeProduto prints it in the messages.
    QString descricao;
    // Every non-empty barcode the list gave for this product, in row order.
    QStringList barras;
};

// The list's products, found by their codes and barcodes.
class ProdutosListados {
public:
    // An inactive list leaves all three hashes empty, and then every lookup returns null. The
    // column positions are looked up once by name before the rows are walked.
    explicit ProdutosListados(const db::Query& lista)
    {
        if (!lista.isActive())
            return;
        const int codigo = lista.findField(QStringLiteral("codproduto")).column();
        const int descricao = lista.findField(QStringLiteral("descricao")).column();
        const int alternativo = lista.findField(QStringLiteral("codalternativoa")).column();
        const int barras = lista.findField(QStringLiteral("codigobarra")).column();
        for (int linha = 0; linha < lista.recordCount(); ++linha) {
            // The first row of a product creates its entry, and later rows of the same product
            // only add barcodes; the code and description are rewritten with the same values.
            ProdutoListado& p = m_produtos[lista.valueAt(linha, codigo).toInt()];
            p.codigo = lista.valueAt(linha, codigo).toInt();
            p.descricao = lista.valueAt(linha, descricao).toString().trimmed();
            const QString alt = lista.valueAt(linha, alternativo).toString().trimmed();
            // QHash::insert replaces an existing key, so when two products share an alternative
            // code or a barcode, the last row in description order wins.
            if (!alt.isEmpty())
                m_alternativos.insert(alt, p.codigo);
            const QString b = lista.valueAt(linha, barras).toString().trimmed();
            if (!b.isEmpty()) {
                p.barras << b;
                m_barras.insert(b, p.codigo);
            }
        }
    }
    // The pointer aims into m_produtos and is only good while this object lives unchanged.
    const ProdutoListado* produto(int codigo) const
    {
        const auto i = m_produtos.constFind(codigo);
        return i == m_produtos.cend() ? nullptr : &*i;
    }
    // The product a typed code names: its product code, else its alternative code.
    const ProdutoListado* doCodigo(const QString& texto) const
    {
        // A product code wins over an alternative code. For example, "123" names product 123 even
        // if another product has 123 as its alternative code.
        if (const ProdutoListado* p = produto(int(SlotProduto::CodigoDigitado(texto))))
            return p;
        const auto i = m_alternativos.constFind(texto.trimmed());
        return i == m_alternativos.cend() ? nullptr : produto(*i);
    }
    // Exact match after trimming; returns null for a barcode that is not in the list.
    const ProdutoListado* daBarra(const QString& texto) const
    {
        const auto i = m_barras.constFind(texto.trimmed());
        return i == m_barras.cend() ? nullptr : produto(*i);
    }

private:
    QHash<int, ProdutoListado> m_produtos;
    QHash<QString, int> m_alternativos;
    QHash<QString, int> m_barras;
};

// For example, "CAMISA (código 57)".
QString NomeProduto(const ProdutoListado& p)
{
    return QStringLiteral("%1 (código %2)").arg(p.descricao).arg(p.codigo);
}

// Why a typed barcode is not one of the product's; empty when it is, or when it cannot be told (a barcode no
// product has, for a product without any registered).
QString BarraDeOutro(const ProdutosListados& lista, const QString& barras, const ProdutoListado& produto,
                     const QString& qual)
{
    // Four cases: the barcode belongs to this product (empty); it belongs to another (message); it
    // is unknown and the product has barcodes (message); it is unknown and the product has none
    // (empty).
    const ProdutoListado* dono = lista.daBarra(barras);
    if (dono && dono->codigo != produto.codigo)
        return QStringLiteral("o Cód. de Barras \"%1\" é de %2, não de %3, %4.")
            .arg(barras, NomeProduto(*dono), NomeProduto(produto), qual);
    if (!dono && !produto.barras.isEmpty())
        return QStringLiteral("o Cód. de Barras \"%1\" não é um código de barras de %2, %3.")
            .arg(barras, NomeProduto(produto), qual);
    return QString();
}

} // namespace

// The bold labels built by the constructor mark the fields that camposPreenchidos requires.
QString TFReferenciaTamanho::MensagemCampos()
{
    return QStringLiteral("Preencha os Campos em Negrito!");
}

// For example, "Cor" on label 2 gives "Preencha os Campos em Negrito! Falta: Cor (Etiqueta 02).".
QString TFReferenciaTamanho::MensagemFalta(const QString& campo, int etiqueta)
{
    return QStringLiteral("%1 Falta: %2 (Etiqueta 0%3).").arg(MensagemCampos(), campo).arg(etiqueta);
}

// A tool window with only a title hint, so the title bar has no close or minimise buttons.
TFReferenciaTamanho::TFReferenciaTamanho(QWidget* parent)
    : TFSeletorProdutos(QString::fromLatin1(sqlProdutosReferencia), parent)
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setObjectName(QStringLiteral("FReferenciaTamanho"));
    setWindowTitle(QStringLiteral("Referência/Tamanho"));
    auto* principal = new QVBoxLayout(this);
    auto* grupos = new QHBoxLayout;
    for (int e = 0; e < 2; ++e) {
        // n ("01", "02") is used in the group title and most object names, m ("1", "2") in the
        // names of edtDescricao and edtData.
        const QString n = QStringLiteral("0%1").arg(e + 1);
        const QString m = QString::number(e + 1);
        auto* grupo = new QGroupBox(QStringLiteral("Etiqueta ") + n, this);
        auto* grade = new QGridLayout(grupo);
        int linha = 0;
        // Every label is bold, and each label and each widget takes its own row because linha is
        // incremented.
        auto rotulo = [&](const QString& legenda) {
            auto* r = new QLabel(legenda, grupo);
            QFont f = r->font();
            f.setBold(true);
            r->setFont(f);
            grade->addWidget(r, linha++, 0);
        };
        auto edit = [&](const QString& nome, const QString& legenda) {
            rotulo(legenda);
            auto* w = new QLineEdit(grupo);
            w->setObjectName(nome);
            grade->addWidget(w, linha++, 0);
            return w;
        };
        Etiqueta& t = etiquetas[size_t(e)];
        t.edtRef = edit(QStringLiteral("edtRef") + n, QStringLiteral("Referência"));
        rotulo(QStringLiteral("Descrição Produto"));
        t.edtDescricao = new QLineEdit(grupo);
        t.edtDescricao->setObjectName(QStringLiteral("edtDescricao") + m);
        t.cbbProdEtq = new LookupProduto(grupo);
        t.cbbProdEtq->setObjectName(QStringLiteral("cbbProdEtq") + n);
        // The typed description and the lookup share one grid cell; FormShow makes exactly one of
        // them visible.
        grade->addWidget(t.edtDescricao, linha, 0);
        grade->addWidget(t.cbbProdEtq, linha++, 0);
        t.edtDescricao->hide();
        rotulo(QStringLiteral("Valor"));
        t.edtPreco = new vcl::CurrencyEdit(grupo);
        t.edtPreco->setObjectName(QStringLiteral("edtPreco") + n);
        t.edtPreco->setZeroEmpty(true);
        grade->addWidget(t.edtPreco, linha++, 0);
        t.edtTamanhoEtq = edit(QStringLiteral("edtTamanhoEtq") + n, QStringLiteral("Tamanho"));
        t.edtCorEtq = edit(QStringLiteral("edtCorEtq") + n, QStringLiteral("Cor"));
        rotulo(QStringLiteral("Setor"));
        t.cbbSetor = new QComboBox(grupo);
        t.cbbSetor->setObjectName(QStringLiteral("cbbSetor") + n);
        // The first entry is empty, so a label can have no sector; camposPreenchidos does not
        // require one.
        t.cbbSetor->addItems({QString(), QStringLiteral("MAS"), QStringLiteral("FEM"), QStringLiteral("INF"),
                              QStringLiteral("PLUS")});
        grade->addWidget(t.cbbSetor, linha++, 0);
        t.edtCodProduto = edit(QStringLiteral("edtCodProduto") + n, QStringLiteral("Cód. Produto"));
        t.edtCodBarra = edit(QStringLiteral("edtCodBarra") + n, QStringLiteral("Cód. de Barras"));
        rotulo(QStringLiteral("Data"));
        t.edtData = new vcl::DateEdit(grupo);
        t.edtData->setObjectName(QStringLiteral("edtData") + m);
        grade->addWidget(t.edtData, linha++, 0);
        const QList<QWidget*> ordem = {t.edtRef,    t.edtDescricao,  t.cbbProdEtq,    t.edtPreco, t.edtTamanhoEtq,
                                       t.edtCorEtq, t.cbbSetor,      t.edtCodProduto, t.edtCodBarra, t.edtData};
        for (int i = 0; i + 1 < ordem.size(); ++i)
            setTabOrder(ordem[i], ordem[i + 1]);
        grupos->addWidget(grupo);
        // The copy button sits between the two label groups.
        if (e == 0) {
            btnCopiar = new QPushButton(QStringLiteral(">>"), this);
            btnCopiar->setObjectName(QStringLiteral("btnCopiar"));
            btnCopiar->setAutoDefault(false);
            grupos->addWidget(btnCopiar);
        }
        // The code edit of the slot is the product code box; typing there looks nothing up.
        adicionarSlot(t.edtCodProduto, t.cbbProdEtq);
    }
    principal->addLayout(grupos);
    auto* botoes = new QHBoxLayout;
    BitBtn1 = new vcl::PictureButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setKind(vcl::PictureButton::OK);
    BitBtn1->setText(QStringLiteral("Gravar"));
    BitBtn2 = new vcl::PictureButton(this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setKind(vcl::PictureButton::Cancel);
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    principal->addLayout(botoes);
    usarEnterComoTab();
    ligarOk(BitBtn1, [this] { BitBtn1Click(); });
    vcl::connect(BitBtn2, &QPushButton::clicked, this, &TFReferenciaTamanho::BitBtn2Click);
    vcl::connect(btnCopiar, &QPushButton::clicked, this, &TFReferenciaTamanho::btnCopiarClick);
}

// True when the configuration switch utilizardescricaomanualproduto is on; FormShow and
// proporProdutoDaJanela read it.
bool TFReferenciaTamanho::DescricaoManual() const
{
    return ConfiguracaoLigada(QStringLiteral("utilizardescricaomanualproduto"));
}

// Uses isVisibleTo, so the answer holds whether or not the dialog itself is on screen.
bool TFReferenciaTamanho::ProdutosContam() const
{
    // The mode shown, as "Gravar" reads it.
    return !etiquetas[0].edtDescricao->isVisibleTo(this);
}

// The window's sizes and references are cleared before the base runs.
void TFReferenciaTamanho::FormShow()
{
    TFImprimeEtiqueta& j = janela();
    j.tamanho1.clear();
    j.tamanho2.clear();
    j.ref1.clear();
    j.ref2.clear();
    TFSeletorProdutos::FormShow();
    const bool manual = DescricaoManual();
    for (const Etiqueta& t : etiquetas) {
        t.edtDescricao->setVisible(manual);
        t.cbbProdEtq->setVisible(!manual);
    }
    // Runs after the mode is set, because the proposal fills either the typed description or the
    // lookup.
    proporProdutoDaJanela();
    etiquetas[0].edtRef->setFocus();
}

// Reads the current row of the window's ZQuery1, and does nothing when that query is missing,
// closed or empty.
void TFReferenciaTamanho::proporProdutoDaJanela()
{
    const db::Query* q = janela().ZQuery1;
    if (!q || !q->isActive() || q->isEmpty())
        return;
    const int codigo = int(q->fieldByName(QStringLiteral("codproduto")).asInteger());
    const QString barras = q->fieldByName(QStringLiteral("codigobarra")).asString().trimmed();
    // The same product as at the last showing leaves the labels as the user left them; a label without a
    // product takes it anyway.
    const bool outro = codigo != m_propostoProduto || barras != m_propostoBarras;
    m_propostoProduto = codigo;
    m_propostoBarras = barras;
    const bool manual = DescricaoManual();
    for (int e = 0; e < 2; ++e) {
        const Etiqueta& t = etiquetas[size_t(e)];
        SlotProduto& slot = slotProduto(e + 1);
        // In typed mode a label counts as empty when its code box is blank; in lookup mode, when
        // its slot has no product.
        const bool vazia = manual ? t.edtCodProduto->text().trimmed().isEmpty() : slot.codproduto() <= 0;
        // A product missing from this slot's list is never proposed, whatever the label holds.
        if ((!outro && !vazia) || slot.lista()->linhaDaChave(codigo) < 0)
            continue;
        if (manual)
            t.edtDescricao->setText(q->fieldByName(QStringLiteral("descricao")).asString().trimmed());
        else
            slot.definirChave(codigo);
        // The code, barcode and price are filled in both modes.
        t.edtCodProduto->setText(QString::number(codigo));
        t.edtCodBarra->setText(barras);
        t.edtPreco->setValue(q->fieldByName(QStringLiteral("preco")).asCurrency());
    }
}

// Stops at the first missing field: label 1 is checked before label 2, and fields in the table's
// order. It shows the message and moves the focus to that field. Sector and date are not required.
bool TFReferenciaTamanho::camposPreenchidos() const
{
    // The mode is read from what is shown, the same way BitBtn1Click reads it, not from the
    // configuration again.
    const bool manual = etiquetas[0].edtDescricao->isVisibleTo(this);
    for (int e = 0; e < 2; ++e) {
        const Etiqueta& t = etiquetas[size_t(e)];
        auto vazio = [](const QLineEdit* edit) { return edit->text().trimmed().isEmpty(); };
        const struct {
            const char* legenda;
            QWidget* controle;
            bool falta;
        } campos[] = {
            {"Referência", t.edtRef, vazio(t.edtRef)},
            // A lookup left on no product (null, or the 0 that Cancelar leaves) is missing.
            {"Descrição Produto", manual ? static_cast<QWidget*>(t.edtDescricao) : t.cbbProdEtq,
             manual ? vazio(t.edtDescricao) : t.cbbProdEtq->KeyValue().toInt() <= 0},
            // A price of 0 shows as an empty field, so it is missing too.
            {"Valor", t.edtPreco, t.edtPreco->formattedText().isEmpty() || t.edtPreco->value() == rtl::Currency()},
            {"Tamanho", t.edtTamanhoEtq, vazio(t.edtTamanhoEtq)},
            {"Cor", t.edtCorEtq, vazio(t.edtCorEtq)},
            {"Cód. Produto", t.edtCodProduto, vazio(t.edtCodProduto)},
            {"Cód. de Barras", t.edtCodBarra, vazio(t.edtCodBarra)},
        };
        for (const auto& c : campos) {
            if (!c.falta)
                continue;
            vcl::showMessage(MensagemFalta(QString::fromUtf8(c.legenda), e + 1));
            c.controle->setFocus();
            return false;
        }
    }
    return true;
}

bool TFReferenciaTamanho::produtosConferem() const
{
    // The index is rebuilt from the list query on every check.
    const ProdutosListados lista(*QListaProdutos);
    const bool manual = etiquetas[0].edtDescricao->isVisibleTo(this);
    for (int e = 0; e < 2; ++e) {
        const Etiqueta& t = etiquetas[size_t(e)];
        const QString codigo = t.edtCodProduto->text().trimmed();
        const QString barras = t.edtCodBarra->text().trimmed();
        const ProdutoListado* doCodigo = lista.doCodigo(codigo);
        QString falha;
        // Unless a check below names the code box, the focus goes to the barcode.
        QWidget* campo = t.edtCodBarra;
        if (!manual) {
            // The description printed is the product chosen in the list: the code and barcode must be its own.
            const ProdutoListado* escolhido = lista.produto(t.cbbProdEtq->KeyValue().toInt());
            const QString qual = QStringLiteral("escolhido em Descrição Produto");
            // In lookup mode the code box must name the chosen product. For example, lookup on 57
            // with code "58" gives "é de … (código 58), não de … (código 57)". If the lookup key
            // is not in the list, nothing is checked.
            if (escolhido && doCodigo != escolhido) {
                campo = t.edtCodProduto;
                falha = doCodigo ? QStringLiteral("o Cód. Produto \"%1\" é de %2, não de %3, %4.")
                                       .arg(codigo, NomeProduto(*doCodigo), NomeProduto(*escolhido), qual)
                                 : QStringLiteral("o Cód. Produto \"%1\" não é o código de %2, %3.")
                                       .arg(codigo, NomeProduto(*escolhido), qual);
            } else if (escolhido) {
                falha = BarraDeOutro(lista, barras, *escolhido, qual);
            }
        } else if (doCodigo) {
            // A typed description is no product's; the code and the barcode still name one.
            falha = BarraDeOutro(lista, barras, *doCodigo, QStringLiteral("do Cód. Produto \"%1\"").arg(codigo));
        } else if (const ProdutoListado* dono = lista.daBarra(barras)) {
            falha = QStringLiteral("o Cód. de Barras \"%1\" é de %2, não do Cód. Produto \"%3\".")
                        .arg(barras, NomeProduto(*dono), codigo);
        }
        if (falha.isEmpty())
            continue;
        vcl::showMessage(QStringLiteral("Etiqueta 0%1: %2 Nada foi impresso.").arg(e + 1).arg(falha));
        campo->setFocus();
        return false;
    }
    return true;
}

// The field check runs before the product check, so produtosConferem never sees an empty code or
// barcode.
void TFReferenciaTamanho::BitBtn1Click()
{
    if (!camposPreenchidos() || !produtosConferem())
        return;
    // Both dates are checked before anything is handed back: a half-typed date changes nothing.
    for (const Etiqueta& t : etiquetas) {
        if (!t.edtData->isEmpty() && !t.edtData->date().isValid()) {
            vcl::showMessage(QStringLiteral("Data inválida: \"%1\".").arg(t.edtData->text()));
            t.edtData->setFocus();
            return;
        }
    }
    TFImprimeEtiqueta& j = janela();
    const Etiqueta& a = etiquetas[0];
    const Etiqueta& b = etiquetas[1];
    const bool manual = a.edtDescricao->isVisibleTo(this);
    // In lookup mode descricao1 and descricao2 are left as the window had them.
    if (manual) {
        j.descricao1 = a.edtDescricao->text();
        j.descricao2 = b.edtDescricao->text();
    }
    // Without typed descriptions the label shows the product looked up (its slot query), never what the hidden
    // edits kept from a job in the other mode.
    j.produto1 = manual ? a.edtDescricao->text() : QString();
    j.produto2 = manual ? b.edtDescricao->text() : QString();
    j.ref01 = a.edtRef->text();
    j.ref02 = b.edtRef->text();
    j.codprod01 = a.edtCodProduto->text();
    j.codprod02 = b.edtCodProduto->text();
    j.tamanho1 = a.edtTamanhoEtq->text();
    j.tamanho2 = b.edtTamanhoEtq->text();
    j.cor01 = a.edtCorEtq->text();
    j.cor02 = b.edtCorEtq->text();
    j.setor01 = a.cbbSetor->currentText();
    j.setor02 = b.cbbSetor->currentText();
    j.preco01 = a.edtPreco->valueAsDouble();
    j.preco02 = b.edtPreco->valueAsDouble();
    j.codigobarra1 = a.edtCodBarra->text();
    j.codigobarra2 = b.edtCodBarra->text();
    // An empty date is no date: the label prints none, never the last job's.
    j.data1 = a.edtData->isEmpty() ? QDateTime() : a.edtData->date().startOfDay();
    j.data2 = b.edtData->isEmpty() ? QDateTime() : b.edtData->date().startOfDay();
    // Typed descriptions: the hidden lookups are no part of the labels (a product they kept from a job in the
    // other mode would print its description beside the typed one).
    AbrirConsulta(j.qProd015cm75cm, manual ? 0 : slotProduto(1).codproduto());
    AbrirConsulta(j.qProd025cm75cm, manual ? 0 : slotProduto(2).codproduto());
    // Runs only after all checks have passed and every field has been handed back.
    Confirmar();
}

// Clears only the reference, code, size and colour, and sets each lookup to 0. Price, barcode,
// sector, date and the typed description are kept, and camposPreenchidos treats a 0 lookup as
// missing.
void TFReferenciaTamanho::BitBtn2Click()
{
    for (const Etiqueta& t : etiquetas) {
        t.edtRef->clear();
        t.edtCodProduto->clear();
        t.edtTamanhoEtq->clear();
        t.edtCorEtq->clear();
        t.cbbProdEtq->setKeyValue(0);
    }
    FecharCancelado();
}

// Goes through the same path as the cancel button.
void TFReferenciaTamanho::Cancelar()
{
    BitBtn2Click();
}

// Everything except the lookup is copied. In lookup mode, label 2 therefore passes
// produtosConferem only if its own lookup matches the copied code.
void TFReferenciaTamanho::btnCopiarClick()
{
    const Etiqueta& a = etiquetas[0];
    const Etiqueta& b = etiquetas[1];
    b.edtRef->setText(a.edtRef->text());
    b.edtDescricao->setText(a.edtDescricao->text());
    b.edtTamanhoEtq->setText(a.edtTamanhoEtq->text());
    b.edtCorEtq->setText(a.edtCorEtq->text());
    b.cbbSetor->setCurrentIndex(a.cbbSetor->currentIndex());
    b.edtPreco->setValue(a.edtPreco->value());
    b.edtCodProduto->setText(a.edtCodProduto->text());
    b.edtCodBarra->setText(a.edtCodBarra->text());
    b.edtData->setText(a.edtData->text());
}

// Returns the single instance held in FReferenciaTamanho.
TFReferenciaTamanho& CaixaReferenciaTamanho(QWidget* parent)
{
    return vcl::ensureForm(FReferenciaTamanho, parent);
}
