/*
 * Picks two products for the two-across logo-on-top tags, using a layout from the Designer form.
 * Each slot has extras for size, colour, barcode and month/year, enabled according to the active
 * model. Leaving a code edit searches by product code, by whole alternative code or by
 * description, depending on the model; the last two use an own query on the main window's
 * connection. OK opens each tag's product query and, by model, its extra queries, and writes the
 * texts the main window prints from.
 */
#include "dialogs/TFProdutosParaEtiqueta2x1LogoTopo.h"

#include "dialogs/LookupProduto.h"
#include "platform/db/Query.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/KeyFilters.h"
#include "platform/vcl/PictureButton.h"
#include "shell/TFImprimeEtiqueta.h"
#include "ui_TFProdutosParaEtiqueta2x1LogoTopo.h"

#include <QDate>
#include <QLineEdit>

TFProdutosParaEtiqueta2x1LogoTopo* FProdutosParaEtiqueta2x1LogoTopo = nullptr;

// Model names compared against Modelo(); each one decides which extras apply and how a typed code
// is searched.
const QString TFProdutosParaEtiqueta2x1LogoTopo::LogoTopo =
    QStringLiteral("8cm Largura x 5,5cm Altura = 2 Etiquetas Logo Topo");
const QString TFProdutosParaEtiqueta2x1LogoTopo::LogoTopoMOD2 =
    QStringLiteral("8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD 2");
const QString TFProdutosParaEtiqueta2x1LogoTopo::LogoTopoMOD3 =
    QStringLiteral("8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD3");
const QString TFProdutosParaEtiqueta2x1LogoTopo::Etiqueta10x8 = QStringLiteral("10cm Largura x 8cm ALtura = 2 Etiq.");

namespace {

// The left join lists a product once per barcode, or once with a null codigobarra when it has
// none. That column feeds the barcode edit.
const char* const sqlListaParaEtiqueta2x1LogoTopo = "select \n"
                             "p.codproduto, \n"
                             "p.descricao, \n"
                             "p.preco,\n"
                             "cb.codigobarra\n"
                             "from produto p\n"
                             "left join codigobarra cb\n"
                             " on cb.codproduto = p.codproduto\n"
                             "order by descricao";

// When a parameter is null its ilike test is null, so only the other condition can match.
const char* const sqlPesquisa = "select \n"
                                "codproduto, descricao, preco, codalternativoa\n"
                                "from produto \n"
                                "where ((descricao ilike :descricao)\n"
                                "   or (codalternativoa ilike :codalternativoa))\n"
                                "order by descricao";

} // namespace

TFProdutosParaEtiqueta2x1LogoTopo::TFProdutosParaEtiqueta2x1LogoTopo(QWidget* parent)
    : TFSeletorProdutos(QString::fromLatin1(sqlListaParaEtiqueta2x1LogoTopo), parent), ui(new Ui::TFProdutosParaEtiqueta2x1LogoTopo)
{
    ui->setupUi(this);
    edt1 = ui->edt1;
    edt2 = ui->edt2;
    DBLookupComboBox1 = ui->DBLookupComboBox1;
    DBLookupComboBox2 = ui->DBLookupComboBox2;
    edttamanho1 = ui->edttamanho1;
    edttamanho2 = ui->edttamanho2;
    edtCor01 = ui->edtCor01;
    edtCor02 = ui->edtCor02;
    EdtCodigoBarra1 = ui->EdtCodigoBarra1;
    EdtCodigoBarra2 = ui->EdtCodigoBarra2;
    EdtMesAno1 = ui->EdtMesAno1;
    EdtMesAno2 = ui->EdtMesAno2;
    btnBtn_QtdEtOk = ui->btnBtn_QtdEtOk;
    btnBtn_QtdCancel = ui->btnBtn_QtdCancel;
    // m_extras[0] belongs to slot 1 and m_extras[1] to slot 2.
    m_extras = {Extras{edttamanho1, edtCor01, EdtCodigoBarra1, EdtMesAno1},
                Extras{edttamanho2, edtCor02, EdtCodigoBarra2, EdtMesAno2}};
    for (const Extras& e : m_extras) {
        // Barcodes accept digits only, and month/year accepts digits and the slash.
        vcl::DigitsOnlyFilter::install(e.codigoBarra);
        vcl::DigitsOnlyFilter::install(e.mesAno, QStringLiteral("/"));
    }

    // Created without a connection; pesquisar binds it to the main window's connection before
    // opening it.
    zqryPesquisaProduto = new db::Query(nullptr, this);
    zqryPesquisaProduto->setObjectName(QStringLiteral("zqryPesquisaProduto"));
    zqryPesquisaProduto->setSql(QString::fromLatin1(sqlPesquisa));

    adicionarSlot(edt1, DBLookupComboBox1);
    adicionarSlot(edt2, DBLookupComboBox2);
    usarEnterComoTab();
    ligarOk(btnBtn_QtdEtOk, [this] { btnBtn_QtdEtOkClick(); });
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFProdutosParaEtiqueta2x1LogoTopo::btnBtn_QtdCancelClick);
}

TFProdutosParaEtiqueta2x1LogoTopo::~TFProdutosParaEtiqueta2x1LogoTopo()
{
    delete ui;
}

QString TFProdutosParaEtiqueta2x1LogoTopo::ReferenciaDaDescricao(const QString& descricao)
{
    QString referencia;
    for (QChar c : descricao)
        if (c == u'-' || (c >= u'0' && c <= u'9'))
            referencia += c;
    return referencia;
}

QString TFProdutosParaEtiqueta2x1LogoTopo::MesAno(const QDate& data)
{
    // The month is not zero-padded, so a single-digit month puts one digit before the slash.
    return QStringLiteral("%1/%2").arg(data.month()).arg(data.year());
}

void TFProdutosParaEtiqueta2x1LogoTopo::AjustarExtras()
{
    const QString modelo = Modelo();
    for (const Extras& e : m_extras) {
        // Size is off only for MOD2, barcode is on for LogoTopo and Etiqueta10x8, colour only for
        // Etiqueta10x8, and month/year only for MOD3.
        e.tamanho->setEnabled(modelo != LogoTopoMOD2);
        e.codigoBarra->setEnabled(modelo == LogoTopo || modelo == Etiqueta10x8);
        e.cor->setEnabled(modelo == Etiqueta10x8);
        e.mesAno->setEnabled(modelo == LogoTopoMOD3);
        // Each call refills MOD3's month/year with today's and empties it for every other model,
        // replacing any typed text.
        e.mesAno->setText(modelo == LogoTopoMOD3 ? MesAno(rtl::toQDate(rtl::date())) : QString());
    }
}

void TFProdutosParaEtiqueta2x1LogoTopo::pesquisar(SlotProduto& slot, const QVariant& descricao,
                                                  const QVariant& codalternativoa)
{
    db::Query& q = *zqryPesquisaProduto;
    q.close();
    // Bound to the main window's connection whenever it points anywhere else, including the null
    // it was created with.
    if (q.connection() != &janela().ZConnection1)
        q.setConnection(&janela().ZConnection1);
    // Both parameters are set on every search: an old alternative code never widens a description search.
    auto definir = [&q](const char* nome, const QVariant& valor) {
        db::Param& p = q.paramByName(QLatin1String(nome));
        if (valor.isNull())
            p.setNull(db::FieldType::Text);
        else
            p.setText(valor.toString());
    };
    definir("descricao", descricao);
    definir("codalternativoa", codalternativoa);
    q.open();
    // With several matches the first row wins, which is the first by description under the query's
    // ordering. No row leaves the slot without a key.
    slot.definirChave(q.isEmpty() ? QVariant() : QVariant(int(q.fieldByName(QStringLiteral("codproduto")).asInteger())));
    if (q.isEmpty())
        slot.naoEncontrado(slot.codigo()->text());
}

void TFProdutosParaEtiqueta2x1LogoTopo::SaidaCodigo(SlotProduto& slot)
{
    const QString texto = slot.codigo()->text();
    if (texto.isEmpty())
        return;
    const QString modelo = Modelo();
    // MOD3 returns here, so unlike the other models it does not move the focus to the lookup.
    if (modelo == LogoTopoMOD3) {
        BuscarCodigoDoProduto(slot, texto);
        return;
    }
    if (modelo == LogoTopoMOD2) {
        // The alternative code whole, in any letter case.
        pesquisar(slot, QVariant(), SlotProduto::LiteralLike(texto));
    } else if (modelo == Etiqueta10x8) {
        BuscarCodigoDoProduto(slot, texto);
    } else {
        // Any other model, LogoTopo included, matches the typed text anywhere in the description
        // by wrapping it in %.
        pesquisar(slot, QStringLiteral("%") + SlotProduto::LiteralLike(texto) + QStringLiteral("%"), QVariant());
        if (modelo == LogoTopo)
            extras(slot).codigoBarra->setText(slot.campoAtual(QStringLiteral("codigobarra")).toString());
    }
    slot.lookup()->setFocus();
}

void TFProdutosParaEtiqueta2x1LogoTopo::SaidaLookup(SlotProduto& slot)
{
    // The code edit shows the slot's own product, whatever the other slot searched; a typed text that found
    // none stays, for OK to name it.
    if (slot.preenchido())
        slot.codigo()->setText(QString::number(slot.codproduto()));
    else if (slot.codigoNaoEncontrado().isEmpty())
        slot.codigo()->clear();
    const QString modelo = Modelo();
    // The barcode edit is refilled only for the models that use it, and is not emptied for an
    // empty slot.
    if (slot.preenchido() && (modelo == LogoTopo || modelo == Etiqueta10x8))
        extras(slot).codigoBarra->setText(slot.campoAtual(QStringLiteral("codigobarra")).toString());
}

void TFProdutosParaEtiqueta2x1LogoTopo::btnBtn_QtdEtOkClick()
{
    TFImprimeEtiqueta& j = janela();
    const QString modelo = Modelo();
    struct Destino {
        db::Query* produto;
        db::Query* barraManual;
        db::Query* codAltBarra;
        QString* tamanho;
        QString* ref;
        QString* codigobarra;
        QString* mesano;
        QString* cor;
    };
    // Index 0 writes tag 1's queries and texts, index 1 writes tag 2's.
    const Destino destinos[] = {
        {j.QProduto1, j.QProdutoCBManual1, j.QProduto1CodAltBarra, &j.tamanho1, &j.ref1, &j.codigobarra1, &j.mesano1,
         &j.cor01},
        {j.QProduto2, j.QProdutoCBManual2, j.QProduto2CodAltBarra, &j.tamanho2, &j.ref2, &j.codigobarra2, &j.mesano2,
         &j.cor02},
    };
    for (int i = 0; i < 2; ++i) {
        const SlotProduto& slot = slotProduto(i + 1);
        const Extras& e = m_extras[size_t(i)];
        const Destino& d = destinos[i];
        const bool cheio = slot.preenchido();
        // An empty slot prints a blank tag: its queries have no row and its texts are emptied.
        auto texto = [cheio](const QLineEdit* edit) { return cheio ? edit->text() : QString(); };
        // The product query is opened first for every model, since the reference below reads its
        // descricao.
        AbrirConsulta(d.produto, slot.codproduto());
        if (modelo == LogoTopo) {
            // LogoTopo passes the typed barcode to the manual-barcode query and stores the same
            // text for printing.
            d.barraManual->close();
            d.barraManual->paramByName(QStringLiteral("codproduto")).setValue(slot.codproduto());
            d.barraManual->paramByName(QStringLiteral("codigobarramanual")).setText(texto(e.codigoBarra));
            d.barraManual->open();
            *d.codigobarra = texto(e.codigoBarra);
        }
        if (modelo == LogoTopoMOD3) {
            *d.mesano = texto(e.mesAno);
            // MOD3 opens the codAltBarra query on the product and the typed size.
            d.codAltBarra->close();
            d.codAltBarra->paramByName(QStringLiteral("codproduto")).setValue(slot.codproduto());
            d.codAltBarra->paramByName(QStringLiteral("tamanho")).setText(texto(e.tamanho));
            d.codAltBarra->open();
        }
        // Size and reference are written for every model except MOD2.
        if (modelo != LogoTopoMOD2) {
            *d.tamanho = texto(e.tamanho);
            *d.ref = ReferenciaDaDescricao(TextoDaConsulta(d.produto, QStringLiteral("descricao")));
        }
        if (modelo == Etiqueta10x8)
            *d.cor = texto(e.cor);
    }
    Confirmar();
}

void TFProdutosParaEtiqueta2x1LogoTopo::btnBtn_QtdCancelClick()
{
    // The slots and sizes are emptied and the product list is closed before FecharCancelado.
    slotProduto(1).limpar();
    slotProduto(2).limpar();
    edttamanho1->clear();
    edttamanho2->clear();
    QListaProdutos->close();
    FecharCancelado();
}

void TFProdutosParaEtiqueta2x1LogoTopo::Cancelar()
{
    btnBtn_QtdCancelClick();
}

TFProdutosParaEtiqueta2x1LogoTopo& SeletorProdutos2x1LogoTopo(QWidget* parent)
{
    return vcl::ensureForm(FProdutosParaEtiqueta2x1LogoTopo, parent);
}
