/*
 * Runs a dialog that fills up to three product tags in one row. Each tag has a code box, a product
 * lookup and ten text boxes. The constructor builds three group boxes and registers each code box
 * and lookup pair with the TFSeletorProdutos base as a slot. The SaidaCodigo override turns typed
 * text into a product through localizaProdutolc, and SaidaLookup copies a chosen product's code
 * and supplier reference back into the boxes. "Imprimir" writes the texts into the window returned
 * by janela(), reopens that window's three slot queries with each slot's key, calls Confirmar and
 * then empties the form. "Copiar" copies slot 1 into slots 2 and 3.
 */
#include "apparel/TFProdutoEtiqueta8x6DuasCarreiras.h"

#include "dialogs/ListaSlot.h"
#include "dialogs/LookupProduto.h"
#include "platform/db/Query.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/KeyFilters.h"
#include "platform/vcl/PictureButton.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The single instance, which SeletorProdutoEtiqueta8x6 hands to vcl::ensureForm; it starts null.
TFProdutoEtiqueta8x6DuasCarreiras* FProdutoEtiqueta8x6DuasCarreiras = nullptr;

namespace {

// One blank row first (key 0: no product), then a row per product and barcode.
const char* const sqlListaProdutos8x6 = "select 0 as codproduto, cast('' as varchar(120)) as descricao,\n"
                                        "cast('' as varchar(50)) as codalternativoa, cast(0 as float) as preco,\n"
                                        "cast('' as varchar(14)) as codigobarra\n"
                                        "from produto p left join codigobarra cb on cb.codproduto = p.codproduto\n"
                                        "union\n"
                                        "select p.codproduto, p.descricao, p.codalternativoa, p.preco, cb.codigobarra\n"
                                        "from produto p left join codigobarra cb on cb.codproduto = p.codproduto\n"
                                        "order by descricao";

// localizaProdutolc binds :codigobarra to the typed text; any returned row means the text is a
// registered barcode, and its codproduto names the product.
const char* const sqlVerificaCodigoBarras8x6 = "select * from codigobarra\n"
                                               "where codigobarra = :codigobarra";

} // namespace

// Copiar and LIMPAEDITS both walk this array index by index, so the two sides of a copy always
// pair the same boxes; the code box and the lookup are left out and are handled separately by each
// caller.
std::array<QLineEdit*, 10> TFProdutoEtiqueta8x6DuasCarreiras::Caixas::textos() const
{
    return {edtRef, edtRefCliente, edtmesano, edtLocalExposicao, edtcor,
            edttamanho, edtsigladep, edtsiglasecao, edtSiglaCarre, edtQtdParcela};
}

// The base receives the list query whose first row is the blank key-0 row, so a lookup set to 0
// shows no product.
TFProdutoEtiqueta8x6DuasCarreiras::TFProdutoEtiqueta8x6DuasCarreiras(QWidget* parent)
    : TFSeletorProdutos(QString::fromLatin1(sqlListaProdutos8x6), parent)
{
    setObjectName(QStringLiteral("FProdutoEtiqueta8x6DuasCarreiras"));
    setWindowTitle(QStringLiteral("Produtos Etiqueta 8x6 Duas Etiquetas"));
    auto* principal = new QVBoxLayout(this);
    auto* linhaGrupos = new QHBoxLayout;
    // The three slots; n is the 1-based suffix used in the object names and the group title.
    for (int s = 0; s < 3; ++s) {
        const QString n = QString::number(s + 1);
        auto* grupo = new QGroupBox(QStringLiteral("Produto ") + n, this);
        auto* grade = new QGridLayout(grupo);
        int linha = 0;
        // linha is captured by reference, so every call uses the row current at that moment: the
        // label goes at linha and the edit at linha + 1, which is why each pair of boxes is
        // followed by linha += 2.
        auto edit = [&](const QString& nome, const QString& legenda, int coluna) {
            auto* e = new QLineEdit(grupo);
            e->setObjectName(nome);
            grade->addWidget(new QLabel(legenda, grupo), linha, coluna);
            grade->addWidget(e, linha + 1, coluna);
            return e;
        };
        Caixas& c = caixas[size_t(s)];
        c.EdtCodProduto = edit(QStringLiteral("EdtCodProduto") + n, QStringLiteral("Cód Produto"), 0);
        c.lcProduto = new LookupProduto(grupo);
        c.lcProduto->setObjectName(QStringLiteral("lcProduto") + n);
        grade->addWidget(new QLabel(QStringLiteral("Descrição"), grupo), linha, 1);
        grade->addWidget(c.lcProduto, linha + 1, 1);
        linha += 2;
        c.edtRef = edit(QStringLiteral("edtRef") + n, QStringLiteral("Referência Fornecedor"), 0);
        c.edtRef->setToolTip(QStringLiteral("Esse campo é preenchido com o Código Alternativo A ou preenchido manualmente"));
        c.edtRefCliente = edit(QStringLiteral("edtRefCliente") + n, QStringLiteral("Referência Cliente"), 1);
        c.edtRefCliente->setToolTip(
            QStringLiteral("Esse campo serve para compor o código do seu cliente que será usado no código de barras"));
        linha += 2;
        c.edtmesano = edit(QStringLiteral("edtmesano") + n, QStringLiteral("Mês/Ano"), 0);
        c.edtLocalExposicao = edit(QStringLiteral("edtLocalExposicao") + n, QStringLiteral("Local Exposição"), 1);
        linha += 2;
        c.edtcor = edit(QStringLiteral("edtcor") + n, QStringLiteral("Cor"), 0);
        c.edttamanho = edit(QStringLiteral("edttamanho") + n, QStringLiteral("Tamanho"), 1);
        linha += 2;
        c.edtsigladep = edit(QStringLiteral("edtsigladep") + n, QStringLiteral("Sigla Departamento"), 0);
        c.edtsiglasecao = edit(QStringLiteral("edtsiglasecao") + n, QStringLiteral("Sigla Seção"), 1);
        linha += 2;
        c.edtSiglaCarre = edit(QStringLiteral("edtSiglaCarre") + n, QStringLiteral("Sigla Carregação"), 0);
        c.edtQtdParcela = edit(QStringLiteral("edtQtdParcela") + n, QStringLiteral("Qtd. Parcelas"), 1);
        // The instalments start at 4; FormShow sets this again on every showing.
        c.edtQtdParcela->setText(QStringLiteral("4"));
        vcl::DigitsOnlyFilter::install(c.edtQtdParcela);
        linhaGrupos->addWidget(grupo);
        // Tab order of the table; slots 2 and 3 have the lookup before the code and the colour before the
        // display location.
        QList<QWidget*> ordem;
        if (s == 0)
            ordem = {c.EdtCodProduto, c.lcProduto, c.edtRef, c.edtRefCliente, c.edtmesano, c.edtLocalExposicao,
                     c.edtcor, c.edttamanho, c.edtsigladep, c.edtsiglasecao, c.edtSiglaCarre, c.edtQtdParcela};
        else
            ordem = {c.lcProduto, c.EdtCodProduto, c.edtRef, c.edtRefCliente, c.edtmesano, c.edtcor,
                     c.edtLocalExposicao, c.edttamanho, c.edtsigladep, c.edtsiglasecao, c.edtSiglaCarre,
                     c.edtQtdParcela};
        // Chains consecutive widgets, so 12 widgets give 11 setTabOrder calls inside each slot;
        // moving between groups is not set here.
        for (int i = 0; i + 1 < ordem.size(); ++i)
            setTabOrder(ordem[i], ordem[i + 1]);
        // Slots are numbered in registration order, so slot s + 1 belongs to caixas[s];
        // SaidaLookup, PngSpeedButton1Click, btnGravarClick and LIMPAEDITS all index by that rule.
        adicionarSlot(c.EdtCodProduto, c.lcProduto);
    }
    principal->addLayout(linhaGrupos);
    auto* botoes = new QHBoxLayout;
    btnGravar = new vcl::PictureButton(this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnGravar->setKind(vcl::PictureButton::OK);
    btnGravar->setText(QStringLiteral("Imprimir"));
    btnCancelar = new vcl::PictureButton(this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setKind(vcl::PictureButton::Cancel);
    PngSpeedButton1 = new QPushButton(QStringLiteral("Copiar"), this);
    PngSpeedButton1->setObjectName(QStringLiteral("PngSpeedButton1"));
    // With autoDefault off, pressing Enter in a box does not press any of these three buttons.
    for (QPushButton* b : {static_cast<QPushButton*>(btnGravar), static_cast<QPushButton*>(btnCancelar), PngSpeedButton1}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->addStretch();
    principal->addLayout(botoes);

    // The query has no connection yet; localizaProdutolc attaches the main window's connection
    // before each use.
    qVerificaCodigoBarras = new db::Query(nullptr, this);
    qVerificaCodigoBarras->setObjectName(QStringLiteral("qVerificaCodigoBarras"));
    qVerificaCodigoBarras->setSql(QString::fromLatin1(sqlVerificaCodigoBarras8x6));

    ligarOk(btnGravar, [this] { btnGravarClick(); });
    vcl::connect(btnCancelar, &QPushButton::clicked, this, &TFProdutoEtiqueta8x6DuasCarreiras::btnCancelarClick);
    vcl::connect(PngSpeedButton1, &QPushButton::clicked, this, &TFProdutoEtiqueta8x6DuasCarreiras::PngSpeedButton1Click);
    resize(950, 292);
}

// Runs the base first, then puts 4 back in every instalments box. Cancelar keeps the other texts
// for the next showing, but the instalments never carry over.
void TFProdutoEtiqueta8x6DuasCarreiras::FormShow()
{
    TFSeletorProdutos::FormShow();
    for (const Caixas& c : caixas)
        c.edtQtdParcela->setText(QStringLiteral("4"));
}

// SaidaLookup calls this after a real product has been chosen, so the list is read on that
// product's row.
QString TFProdutoEtiqueta8x6DuasCarreiras::RETORNAREFERENCIA(const SlotProduto& slot) const
{
    const QVariant v = slot.lista()->campo(QStringLiteral("codalternativoa"));
    return v.isNull() ? QString() : v.toString();
}

void TFProdutoEtiqueta8x6DuasCarreiras::localizaProdutolc(SlotProduto& slot, const QString& codproduto)
{
    db::Query& q = *qVerificaCodigoBarras;
    // The query is closed before its connection or parameter changes and opened again afterwards.
    q.close();
    // The connection is only reassigned when it differs, so repeated lookups reuse the same one.
    if (q.connection() != &janela().ZConnection1)
        q.setConnection(&janela().ZConnection1);
    q.paramByName(QStringLiteral("codigobarra")).setText(codproduto);
    q.open();
    // A barcode wins over a product code with the same digits.
    if (!q.isEmpty()) {
        // The product is the one that owns the barcode row, not the number typed.
        slot.definirChave(int(q.fieldByName(QStringLiteral("codproduto")).asInteger()));
        return;
    }
    bool ok = false;
    // The text is trimmed before it is parsed; "57 " gives 57, while "57a" or a barcode with no
    // row fails and reaches the message.
    const int codigo = codproduto.trimmed().toInt(&ok);
    if (!ok) {
        vcl::showMessage(QStringLiteral("\"%1\" não é um código de produto nem um código de barras cadastrado.")
                             .arg(codproduto));
        // A slot that already holds a product keeps it after a failed lookup; only an empty slot
        // is marked as not found.
        if (!slot.preenchido())
            slot.naoEncontrado(codproduto);
        return;
    }
    // A code no product has leaves the slot empty and is named at "Imprimir": its tag would print blank.
    if (slot.lista()->linhaDaChave(codigo) < 0) {
        slot.definirChave(QVariant());
        slot.naoEncontrado(codproduto);
        return;
    }
    // The code is listed, so the lookup moves to that product.
    slot.definirChave(codigo);
}

// An empty code box changes nothing, so clearing the box leaves the chosen product in place.
void TFProdutoEtiqueta8x6DuasCarreiras::SaidaCodigo(SlotProduto& slot)
{
    const QString texto = slot.codigo()->text();
    if (texto.isEmpty())
        return;
    localizaProdutolc(slot, texto);
    DizerSeNaoEncontrado(slot, true);
}

// A null key or key 0, which is the blank row, leaves the boxes alone. Otherwise the supplier
// reference is filled from the list row and the code box shows the key. For example, choosing
// product 57 writes "57" into the code box.
void TFProdutoEtiqueta8x6DuasCarreiras::SaidaLookup(SlotProduto& slot)
{
    const QVariant chave = slot.chave();
    if (chave.isNull() || chave.toInt() <= 0)
        return;
    caixas[size_t(slot.numero() - 1)].edtRef->setText(RETORNAREFERENCIA(slot));
    slot.codigo()->setText(QString::number(chave.toInt()));
}

// The code box text is copied as typed (it may be a barcode), and the lookup key is copied
// directly, so slots 2 and 3 get slot 1's product without a new lookup.
void TFProdutoEtiqueta8x6DuasCarreiras::PngSpeedButton1Click()
{
    const Caixas& origem = caixas[0];
    const QVariant chave = slotProduto(1).chave();
    for (int s = 1; s < 3; ++s) {
        const Caixas& destino = caixas[size_t(s)];
        destino.EdtCodProduto->setText(origem.EdtCodProduto->text());
        // slotProduto is 1-based, so destination index s is slot s + 1.
        slotProduto(s + 1).definirChave(chave);
        const auto de = origem.textos();
        const auto para = destino.textos();
        for (size_t i = 0; i < de.size(); ++i)
            para[i]->setText(de[i]->text());
    }
}

// The ten texts are uppercased on the way to the window, except the instalments, which are digits
// only.
void TFProdutoEtiqueta8x6DuasCarreiras::btnGravarClick()
{
    TFImprimeEtiqueta& j = janela();
    // Points to the window fields for one slot; the array order is the slot order.
    struct Destino {
        QString *referencia, *refcliente, *mesano, *localexpo, *cor, *tamanho, *sigladep, *siglasecao, *siglacarre,
            *parcelas;
        db::Query* consulta;
    };
    const Destino destinos[] = {
        {&j.referencia1, &j.refcliente1, &j.mesano1, &j.LOCAEXPO1, &j.cor01, &j.tamanho1, &j.SIGLADEPARTAMENTO1,
         &j.SIGLASECAO1, &j.SIGLACARREGACAO1, &j.qtd_parcelas1, j.QProduto1CodAltBarra},
        {&j.referencia2, &j.refcliente2, &j.mesano2, &j.LOCAEXPO2, &j.cor02, &j.tamanho2, &j.SIGLADEPARTAMENTO2,
         &j.SIGLASECAO2, &j.SIGLACARREGACAO2, &j.qtd_parcelas2, j.QProduto2CodAltBarra},
        {&j.referencia3, &j.refcliente3, &j.mesano3, &j.LOCAEXPO3, &j.cor03, &j.tamanho3, &j.SIGLADEPARTAMENTO3,
         &j.SIGLASECAO3, &j.SIGLACARREGACAO3, &j.qtd_parcelas3, j.QProduto3CodAltBarra},
    };
    for (int s = 0; s < 3; ++s) {
        const Caixas& c = caixas[size_t(s)];
        const Destino& d = destinos[s];
        *d.referencia = rtl::ansiUpperCase(c.edtRef->text());
        *d.refcliente = rtl::ansiUpperCase(c.edtRefCliente->text());
        *d.mesano = rtl::ansiUpperCase(c.edtmesano->text());
        *d.localexpo = rtl::ansiUpperCase(c.edtLocalExposicao->text());
        *d.cor = rtl::ansiUpperCase(c.edtcor->text());
        *d.tamanho = rtl::ansiUpperCase(c.edttamanho->text());
        *d.sigladep = rtl::ansiUpperCase(c.edtsigladep->text());
        *d.siglasecao = rtl::ansiUpperCase(c.edtsiglasecao->text());
        *d.siglacarre = rtl::ansiUpperCase(c.edtSiglaCarre->text());
        *d.parcelas = c.edtQtdParcela->text();
    }
    // The flag is cleared before the queries open and before Confirmar.
    j.cancelado = false;
    for (int s = 0; s < 3; ++s) {
        db::Query* q = destinos[s].consulta;
        const QVariant chave = slotProduto(s + 1).chave();
        q->close();
        // No product, or the blank row: the query has no row and the tag prints blank.
        q->paramByName(QStringLiteral("codproduto")).setValue(chave.isNull() ? 0 : chave.toInt());
        // The size parameter takes the box text as typed, not the uppercased copy handed to the
        // tamanho fields.
        q->paramByName(QStringLiteral("tamanho")).setText(caixas[size_t(s)].edttamanho->text());
        q->open();
    }
    // The choice is read for the jobs' name before the boxes are emptied.
    Confirmar();
    // Runs after Confirmar, so the next job starts from empty boxes and blank lookups.
    LIMPAEDITS();
}

// Key 0 puts each lookup on the list's blank row. The instalments are cleared too, and FormShow
// puts 4 back.
void TFProdutoEtiqueta8x6DuasCarreiras::LIMPAEDITS()
{
    for (int s = 0; s < 3; ++s) {
        const Caixas& c = caixas[size_t(s)];
        c.EdtCodProduto->clear();
        for (QLineEdit* e : c.textos())
            e->clear();
        slotProduto(s + 1).definirChave(0);
    }
}

// Unlike Imprimir, nothing is cleared, so the typed texts stay for the next showing.
void TFProdutoEtiqueta8x6DuasCarreiras::btnCancelarClick()
{
    FecharCancelado();
}

// Goes through the same path as the Cancelar button.
void TFProdutoEtiqueta8x6DuasCarreiras::Cancelar()
{
    btnCancelarClick();
}

// Returns the single instance held in FProdutoEtiqueta8x6DuasCarreiras.
TFProdutoEtiqueta8x6DuasCarreiras& SeletorProdutoEtiqueta8x6(QWidget* parent)
{
    return vcl::ensureForm(FProdutoEtiqueta8x6DuasCarreiras, parent);
}
