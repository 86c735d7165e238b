// The apparel data dialogs on a real main window over a small shop: the pieces dialog's messages, the fabric
// tag dialog (check order, "?" buttons, the preset list and its keys, the hand-back), the single-product
// composition label per model (what its preview showed), the three-slot apparel dialog (code exit, lookup
// exit, "Copiar", clearing) and the reference and size dialog (required fields in both modes, copy, dates).
#include "apparel/PastaImagensComposicao.h"
#include "apparel/TFDadosEtiquetaTecido.h"
#include "apparel/TFEtiquetaDeComposicaoMOD2.h"
#include "apparel/TFProdutoEtiqueta8x6DuasCarreiras.h"
#include "apparel/TFReferenciaTamanho.h"
#include "dialogs/LookupProduto.h"
#include "dialogs/TFPecasParaEtiqueta.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/RecordingSink.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/DateEdit.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dialogs/seletores/SeletoresTestes.h"
#include "tests/support/Modal.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using lojateste::Loja;
using testsupport::ModalAnswerer;
using namespace seletoresteste;

namespace {

QString U(const char* s)
{
    return QString::fromUtf8(s);
}

QString impresso(const report::RecordedJob& job, const char* objeto)
{
    const report::RecordedObject* o = job.pages.at(0).find(QLatin1String(objeto));
    return o ? o->text : QStringLiteral("-");
}

class DialogosConfeccaoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (testsupport::postgresServer())
            loja = CriarLoja(QStringLiteral("apparel_dialogos"));
    }
    static void TearDownTestSuite()
    {
        delete FDadosEtiquetaTecido;
        delete loja;
        loja = nullptr;
        DefinirPastaImagensComposicao(QString());
    }
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        ASSERT_TRUE(pasta.isValid());
        for (const char* nome : {"modo de lavagem algodao.png", "modo de lavagem poliester 100.png",
                                 "modo de lavagem algodao-poliester.png", "modo de lavagem algodao MOD3.png"}) {
            QImage imagem(24, 5, QImage::Format_RGB32);
            imagem.fill(Qt::black);
            ASSERT_TRUE(imagem.save(pasta.filePath(QLatin1String(nome)), "PNG"));
        }
        DefinirPastaImagensComposicao(pasta.path());
        loja->configurar(QStringLiteral("imagemproduto"), QString());
        loja->configurar(QStringLiteral("utilizardescricaomanualproduto"), false);
        loja->configurar(QStringLiteral("cnpjcpfalternativo"), U("12.345.678/0001-90"));
        ContextoImpressao = {};
        ContextoImpressao.TipoImpressaoAtual = VisualizarImpressao;
        ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
        loja->gravador().clear();
    }
    TFImprimeEtiqueta& janela() { return loja->janela(); }
    const std::vector<report::RecordedJob>& jobs() { return loja->gravador().jobs(); }

    static inline Loja* loja = nullptr;
    QTemporaryDir pasta;
};

TEST_F(DialogosConfeccaoTest, PecasAsksForTheCountThenForAPieceAndHandsBackBothLists)
{
    TFPecasParaEtiqueta& d = CaixaPecasParaEtiqueta(&janela());
    d.show();
    d.EditNumeroPecas->clear();
    d.Memo1->clear();
    d.Memo2->clear();
    ModalAnswerer mensagens;
    mensagens.expect().clickButton(U("OK"));
    mensagens.expect().clickButton(U("OK"));
    d.Btn_QtdEtOkClick();
    d.EditNumeroPecas->setText(U("Contém 4 Peças"));
    d.Btn_QtdEtOkClick();
    ASSERT_EQ(mensagens.shown().size(), 2);
    EXPECT_EQ(mensagens.shown().at(0).text, U("Informe o Número de Peças"));
    EXPECT_EQ(mensagens.shown().at(1).text, U("Informe as Peças da Etiqueta"));
    EXPECT_TRUE(d.isVisible());
    // Only the second list typed: accepted, the first list empty.
    d.Memo2->setPlainText(U("CALÇA\nBLUSA"));
    d.Btn_QtdEtOkClick();
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(janela().cancelado);
    EXPECT_EQ(janela().numeropecas, U("Contém 4 Peças"));
    EXPECT_EQ(janela().pecas1, QString());
    EXPECT_EQ(janela().pecas2, U("CALÇA\r\nBLUSA"));
    // Cancel (or the close button) empties what an earlier set handed back.
    d.show();
    d.close();
    EXPECT_TRUE(janela().cancelado);
    EXPECT_EQ(janela().numeropecas, QString());
    EXPECT_EQ(janela().pecas2, QString());
}

TEST_F(DialogosConfeccaoTest, TecidoChecksInCreationOrderAndHandsBackUpperCasedTexts)
{
    TFDadosEtiquetaTecido& d = CaixaDadosEtiquetaTecido();
    d.show();
    d.Button2Click();
    EXPECT_EQ(d.edtMarca->text(), janela().ZQuery1->fieldByName(QStringLiteral("nomefantasiaemitente")).asString());
    d.btnLocalClick();
    EXPECT_EQ(d.edtFab->text(), U("FEITO NO BRASIL"));
    d.edtMarca->setText(U("loja são joão"));
    d.edtCNPJ->clear();
    d.edtTamanho->clear();
    d.edtComp->clear();
    d.edtRef->setText(U("r-1"));
    d.edtFab->setText(U("feito em são paulo"));
    d.edtImagem->setText(pasta.filePath(U("modo de lavagem algodao.png")));
    janela().marca = U("ANTERIOR");
    ModalAnswerer mensagens;
    mensagens.expect().clickButton(U("OK"));
    mensagens.expect().clickButton(U("OK"));
    d.ConfirmarClick();
    d.edtCNPJ->setText(U("   "));
    d.ConfirmarClick(); // blanks are text: the size comes next, before the composition
    ASSERT_EQ(mensagens.shown().size(), 2);
    EXPECT_EQ(mensagens.shown().at(0).text, U("Preencha o campo: CNPJ"));
    EXPECT_EQ(mensagens.shown().at(1).text, U("Preencha o campo: Tamanho"));
    EXPECT_EQ(janela().marca, U("ANTERIOR"));
    d.edtTamanho->setText(U("g"));
    d.edtComp->setText(U("100% ALGODÃO"));
    d.ConfirmarClick();
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(janela().cancelado);
    EXPECT_EQ(janela().marca, U("LOJA SÃO JOÃO"));
    EXPECT_EQ(janela().fabricacao, U("FEITO EM SÃO PAULO"));
    EXPECT_EQ(janela().CNPJ, U("   "));
    EXPECT_EQ(janela().tamanho, U("g"));
    EXPECT_EQ(janela().ref1, U("r-1"));
    EXPECT_EQ(janela().auxcomposicao, U("100% ALGODÃO"));
    // Cancel keeps the values of the last OK and the boxes' texts.
    d.show();
    d.Btn_QtdCancelClick();
    EXPECT_TRUE(janela().cancelado);
    EXPECT_EQ(janela().ref1, U("r-1"));
    EXPECT_EQ(d.edtRef->text(), U("r-1"));
}

TEST_F(DialogosConfeccaoTest, TecidoPresetListSelectsTheLastItemHoldingTheTextAndAnswersItsKeys)
{
    TFDadosEtiquetaTecido& d = CaixaDadosEtiquetaTecido();
    d.show();
    QApplication::setActiveWindow(&d);
    d.edtComp->setFocus();
    struct Caso {
        const char* digitado;
        const char* selecionado;
    };
    const Caso casos[] = {
        {"ALGOD", "70% MODAL  30% ALGODÃO"},
        {"algod", "70% MODAL  30% ALGODÃO"}, // nothing holds it: the selection stays
        {"POLIÉSTER", "90% ELASTANO  10% POLIÉSTER"},
        {"POLIESTER", "96% POLIESTER  4% ELASTANO"},
    };
    for (const Caso& c : casos) {
        d.edtComp->setText(U(c.digitado));
        EXPECT_TRUE(d.ListBox1->isVisible());
        EXPECT_EQ(d.ListBox1->count(), 21);
        ASSERT_NE(d.ListBox1->currentItem(), nullptr);
        EXPECT_EQ(d.ListBox1->currentItem()->text(), U(c.selecionado)) << c.digitado;
    }
    QTest::keyClick(d.edtComp, Qt::Key_Escape);
    EXPECT_FALSE(d.ListBox1->isVisible());
    d.edtComp->setText(U("ALGOD"));
    QTest::keyClick(d.edtComp, Qt::Key_Down);
    EXPECT_TRUE(d.ListBox1->hasFocus());
    QTest::keyClick(d.ListBox1, Qt::Key_Return);
    EXPECT_EQ(d.edtComp->text(), U("70% MODAL  30% ALGODÃO"));
    EXPECT_FALSE(d.ListBox1->isVisible());
    d.Btn_QtdCancelClick();
}

TEST_F(DialogosConfeccaoTest, TecidoPictureSearchStartsBesideTheLogoElseInTheCarePictures)
{
    EXPECT_EQ(TFDadosEtiquetaTecido::PastaInicialImagem(), PastaImagensComposicao());
    loja->configurar(QStringLiteral("imagemproduto"), pasta.filePath(U("logo.png")));
    EXPECT_EQ(QFileInfo(TFDadosEtiquetaTecido::PastaInicialImagem()).canonicalFilePath(),
              QFileInfo(pasta.path()).canonicalFilePath());
}

TEST_F(DialogosConfeccaoTest, ComposicaoTextsArePerFibreInOrderWithBrazilianDecimals)
{
    using Texto = std::pair<std::array<qint64, 5>, const char*>;
    const Texto casos[] = {
        {{10000, 0, 0, 0, 0}, "100% Algodão"},
        {{4000, 6000, 0, 0, 0}, "40% Algodão\r\n60% Poliéster"},
        {{3350, 0, 0, 0, 6650}, "33,5% Algodão\r\n66,5% Poliamida"},
        {{0, 0, 500, 9500, 0}, "5% Elastano\r\n95% Viscose"},
    };
    for (const auto& [centesimos, texto] : casos)
        EXPECT_EQ(TFEtiquetaDeComposicaoMOD2::TextoComposicao(centesimos), U(texto));
    EXPECT_EQ(TFEtiquetaDeComposicaoMOD2::ImagemTresEtiquetas(10000, 0), U("modo de lavagem algodao.png"));
    EXPECT_EQ(TFEtiquetaDeComposicaoMOD2::ImagemTresEtiquetas(0, 10000), U("modo de lavagem poliester 100.png"));
    EXPECT_EQ(TFEtiquetaDeComposicaoMOD2::ImagemTresEtiquetas(5000, 5000), U("modo de lavagem algodao-poliester.png"));
    EXPECT_EQ(TFEtiquetaDeComposicaoMOD2::ImagemTresEtiquetas(7000, 3000), U("modo de lavagem algodao MOD3.png"));
    EXPECT_EQ(TFEtiquetaDeComposicaoMOD2::ImagemTresEtiquetas(3000, 7000), QString());
}

TEST_F(DialogosConfeccaoTest, ComposicaoEachModelPreviewsItsLayout)
{
    TFEtiquetaDeComposicaoMOD2& f = FormularioComposicaoMOD2(&janela());
    auto abrir = [&](const QString& modelo) {
        ContextoImpressao.ModeloImpressao = modelo;
        f.show();
    };
    auto fibra = [&](int i, double v) { f.CurrencyEdit[size_t(i)]->setValue(rtl::Currency::fromDouble(v)); };

    // A sum other than 100: nothing, no message, the values stay.
    abrir(modeloscomposicaomod2::TresEtiquetas());
    EXPECT_TRUE(f.edttamanho1->isEnabled());
    fibra(0, 60);
    fibra(1, 30);
    {
        ModalAnswerer nenhum;
        f.btnBtn_QtdEtOkClick();
    }
    EXPECT_TRUE(jobs().empty());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.CurrencyEdit[0]->value().toCents(), 6000);

    fibra(0, 100);
    fibra(1, 0);
    f.edttamanho1->setText(U("M"));
    f.btnBtn_QtdEtOkClick();
    EXPECT_FALSE(f.isVisible());
    ASSERT_EQ(jobs().size(), 1u);
    const report::RecordedJob& tres = jobs().back();
    EXPECT_EQ(tres.kind, report::JobKind::Preview);
    EXPECT_EQ(tres.layoutName, U("frxR3x2ComComposicao"));
    EXPECT_EQ(impresso(tres, "MemoComposicao3"), U("100% Algodão"));
    EXPECT_EQ(impresso(tres, "MemoTamanho2"), U("Tamanho: M"));
    EXPECT_EQ(impresso(tres, "MemoCNPJ1"), U("CNPJ: 12.345.678/0001-90"));
    EXPECT_EQ(QFileInfo(tres.pages[0].find(U("Picture3"))->pictureFile).fileName(), U("modo de lavagem algodao.png"));

    // No picture for the mix: the three objects print empty, none of the last job's.
    abrir(modeloscomposicaomod2::TresEtiquetas());
    EXPECT_EQ(f.edttamanho1->text(), QString()); // emptied by the showing
    fibra(0, 30);
    fibra(1, 70);
    f.btnBtn_QtdEtOkClick();
    const report::RecordedObject* figura = jobs().back().pages[0].find(U("Picture1"));
    EXPECT_TRUE(!figura || (!figura->hasPicture && figura->pictureFile.isEmpty()));

    // The second four-tag model: the cotton picture on the four tags, no size.
    abrir(modeloscomposicaomod2::Tag4x1MOD4());
    EXPECT_FALSE(f.edttamanho1->isEnabled());
    fibra(1, 100);
    f.btnBtn_QtdEtOkClick();
    const report::RecordedJob& quatro = jobs().back();
    EXPECT_EQ(quatro.layoutName, U("frxRTag4x1Personalizada"));
    EXPECT_EQ(impresso(quatro, "MemoComposicao4"), U("100% Poliéster"));
    EXPECT_EQ(impresso(quatro, "MemoTamanho1"), QString());
    EXPECT_EQ(QFileInfo(quatro.pages[0].find(U("Picture4"))->pictureFile).fileName(), U("modo de lavagem algodao.png"));

    // The single label: the product's barcode table when it has a code of more than 7 characters.
    abrir(modeloscomposicaomod2::UmaEtiqueta());
    fibra(2, 5);
    fibra(3, 95);
    f.btnBtn_QtdEtOkClick();
    const report::RecordedJob& uma = jobs().back();
    EXPECT_EQ(uma.layoutName, U("frxREtiquetaComposicaoMOD1"));
    EXPECT_EQ(impresso(uma, "MemoComposicao"), U("5% Elastano\r\n95% Viscose"));
    ASSERT_NE(uma.pages[0].find(U("BarCode1")), nullptr);
    EXPECT_EQ(uma.pages[0].find(U("BarCode1"))->barcodeData, lojateste::BarrasCafe);
    EXPECT_EQ(uma.pages[0].find(U("BarCode1"))->symbology, U("ean13"));
    EXPECT_TRUE(uma.pages[0].find(U("Picture5"))->hasPicture); // the stored care symbols

    ASSERT_TRUE(loja->irPara(lojateste::CodSemBarras));
    abrir(modeloscomposicaomod2::UmaEtiqueta());
    fibra(0, 100);
    f.btnBtn_QtdEtOkClick();
    EXPECT_EQ(jobs().back().layoutName, U("frxREtiquetaComposicaoMOD2"));
    EXPECT_EQ(jobs().back().pages[0].find(U("BarCode1")), nullptr);
}

TEST_F(DialogosConfeccaoTest, ComposicaoShareOutside0To100IsSaidWhereTypedAndNothingPrints)
{
    TFEtiquetaDeComposicaoMOD2& f = FormularioComposicaoMOD2(&janela());
    ContextoImpressao.ModeloImpressao = modeloscomposicaomod2::TresEtiquetas();
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(U("OK"));
    f.CurrencyEdit[1]->setFocus();
    QTest::keyClicks(f.CurrencyEdit[1], QStringLiteral("-10"));
    QTest::keyClick(f.CurrencyEdit[1], Qt::Key_Return);
    ASSERT_TRUE(dialogos.waitDone());
    EXPECT_EQ(dialogos.last().text, U("O percentual de Poliéster deve estar entre 0 e 100."));
    EXPECT_EQ(f.focusWidget(), f.CurrencyEdit[1]); // the window's focus, once it is active again

    // 110 and -10 add up to 100, but are no composition.
    f.CurrencyEdit[0]->setValue(rtl::Currency::fromDouble(110));
    dialogos.expect().clickButton(U("OK"));
    f.btnBtn_QtdEtOkClick();
    EXPECT_EQ(dialogos.last().text, U("O percentual de Algodão deve estar entre 0 e 100."));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(jobs().empty());
    f.close();
}

TEST_F(DialogosConfeccaoTest, SlotsFindABarcodeFirstFillTheReferenceCopyAndClear)
{
    loja->conexao().execute(QStringLiteral("INSERT INTO codigobarra (codproduto, codigobarra) VALUES (104, '102')"));
    TFProdutoEtiqueta8x6DuasCarreiras& d = SeletorProdutoEtiqueta8x6(&janela());
    ContextoImpressao.ModeloImpressao = U("10,5cm Largura x 6cm Altura = 3 Etiquetas Mod 2");
    d.show();
    const auto& c = d.caixas;
    EXPECT_EQ(c[2].edtQtdParcela->text(), U("4"));
    // "102" is a barcode of 104 and the code of 102: the barcode wins.
    Digitar(c[0].EdtCodProduto, U("102"));
    EXPECT_EQ(c[0].lcProduto->KeyValue().toInt(), lojateste::CodAlternativo);
    c[0].edtRef->setText(U("typed"));
    PassarPor(c[0].lcProduto);
    EXPECT_EQ(c[0].edtRef->text(), U("ALT-104"));
    Escolher(c[1].lcProduto, U("CAFE TORRADO 500G"));
    EXPECT_EQ(c[1].EdtCodProduto->text(), U("101"));
    EXPECT_EQ(c[1].edtRef->text(), QString()); // no alternative code: the typed reference goes too
    EXPECT_EQ(c[0].edtRef->text(), U("ALT-104"));
    {
        ModalAnswerer mensagem;
        mensagem.expect().clickButton(U("OK"));
        Digitar(c[2].EdtCodProduto, U("abc"));
        EXPECT_TRUE(mensagem.last().text.contains(U("abc")));
    }
    EXPECT_TRUE(c[2].lcProduto->KeyValue().isNull());

    c[0].edttamanho->setText(U("g"));
    c[0].edtcor->setText(U("azul ção"));
    c[0].edtQtdParcela->setText(U("3"));
    d.PngSpeedButton1Click();
    EXPECT_EQ(c[2].lcProduto->KeyValue().toInt(), lojateste::CodAlternativo);
    EXPECT_EQ(c[2].edtRef->text(), U("ALT-104"));
    EXPECT_EQ(c[1].edtQtdParcela->text(), U("3"));

    d.btnGravarClick();
    EXPECT_FALSE(janela().cancelado);
    EXPECT_EQ(janela().tamanho3, U("G"));
    EXPECT_EQ(janela().cor02, U("AZUL ÇÃO"));
    EXPECT_EQ(janela().qtd_parcelas1, U("3"));
    EXPECT_EQ(janela().QProduto2CodAltBarra->fieldByName(QStringLiteral("codproduto")).asInteger(),
              lojateste::CodAlternativo);
    // The size reaches the query as typed: "g" is not "G", so no alternative code.
    EXPECT_EQ(janela().QProduto1CodAltBarra->fieldByName(QStringLiteral("codigobarraalternativo")).asString(), QString());
    // Cleared: every box empty, every lookup on the blank row, the instalments back to 4 on the next showing.
    EXPECT_EQ(c[0].edtRef->text(), QString());
    EXPECT_EQ(c[1].lcProduto->KeyValue().toInt(), 0);
    d.show();
    EXPECT_EQ(c[0].edtQtdParcela->text(), U("4"));
    c[1].edtcor->setText(U("verde"));
    d.btnCancelarClick();
    EXPECT_TRUE(janela().cancelado);
    d.show();
    EXPECT_EQ(c[1].edtcor->text(), U("verde"));
    d.btnCancelarClick();
    loja->conexao().execute(QStringLiteral("DELETE FROM codigobarra WHERE codigobarra = '102'"));
}

TEST_F(DialogosConfeccaoTest, ReferenciaNamesTheMissingBoldFieldInBothModesAndChecksBothDates)
{
    TFReferenciaTamanho& d = CaixaReferenciaTamanho(&janela());
    d.show();
    auto& a = d.etiquetas[0];
    auto& b = d.etiquetas[1];
    EXPECT_TRUE(a.cbbProdEtq->isVisible());
    EXPECT_FALSE(a.edtDescricao->isVisible());
    a.edtRef->setText(U("R1"));
    a.edtTamanhoEtq->setText(U("M"));
    a.edtCorEtq->setText(U("AZUL"));
    a.edtPreco->setValue(rtl::Currency::fromDouble(59.9));
    a.edtCodProduto->setText(U("101"));
    a.edtCodBarra->setText(lojateste::BarrasCafe);
    a.cbbSetor->setCurrentIndex(2);
    a.edtData->setText(U("10/12/2026"));
    Escolher(a.cbbProdEtq, U("CAFE TORRADO 500G"));
    b.cbbProdEtq->Limpar();
    d.btnCopiarClick();
    EXPECT_EQ(b.edtRef->text(), U("R1"));
    EXPECT_EQ(b.cbbSetor->currentText(), U("FEM"));
    EXPECT_EQ(b.edtPreco->value(), a.edtPreco->value());
    EXPECT_EQ(b.cbbProdEtq->KeyValue(), QVariant()); // label 02's product is not copied
    janela().ref01 = U("ANTERIOR");
    {
        ModalAnswerer mensagem;
        mensagem.expect().clickButton(U("OK"));
        d.BitBtn1Click();
        EXPECT_EQ(mensagem.last().text, U("Preencha os Campos em Negrito! Falta: Descrição Produto (Etiqueta 02)."));
    }
    Escolher(b.cbbProdEtq, U("SABONETE D'ERVA"));
    b.edtCodProduto->setText(U("104"));
    b.edtCodBarra->setText(U("7890000000017"));

    // Each bold field left empty is named with its label and takes the focus; nothing is handed back.
    struct Falta {
        const char* campo;
        int etiqueta;
        QWidget* controle;
        std::function<void()> esvaziar;
        std::function<void()> repor;
    };
    const Falta faltas[] = {
        {"Referência", 1, a.edtRef, [&] { a.edtRef->setText(U("  ")); }, [&] { a.edtRef->setText(U("R1")); }},
        {"Descrição Produto", 1, a.cbbProdEtq, [&] { a.cbbProdEtq->Limpar(); },
         [&] { Escolher(a.cbbProdEtq, U("CAFE TORRADO 500G")); }},
        {"Valor", 2, b.edtPreco, [&] { b.edtPreco->setValue(rtl::Currency()); },
         [&] { b.edtPreco->setValue(rtl::Currency::fromDouble(59.9)); }},
        {"Tamanho", 2, b.edtTamanhoEtq, [&] { b.edtTamanhoEtq->clear(); }, [&] { b.edtTamanhoEtq->setText(U("M")); }},
        {"Cor", 1, a.edtCorEtq, [&] { a.edtCorEtq->clear(); }, [&] { a.edtCorEtq->setText(U("AZUL")); }},
        {"Cód. Produto", 2, b.edtCodProduto, [&] { b.edtCodProduto->clear(); },
         [&] { b.edtCodProduto->setText(U("104")); }},
        {"Cód. de Barras", 1, a.edtCodBarra, [&] { a.edtCodBarra->clear(); },
         [&] { a.edtCodBarra->setText(lojateste::BarrasCafe); }},
    };
    for (const Falta& f : faltas) {
        SCOPED_TRACE(f.campo);
        f.esvaziar();
        ModalAnswerer mensagem;
        mensagem.expect().clickButton(U("OK"));
        d.BitBtn1Click();
        ASSERT_TRUE(mensagem.done());
        EXPECT_EQ(mensagem.last().text, TFReferenciaTamanho::MensagemFalta(U(f.campo), f.etiqueta));
        EXPECT_TRUE(mensagem.last().text.startsWith(TFReferenciaTamanho::MensagemCampos()));
        EXPECT_EQ(d.focusWidget(), f.controle);
        EXPECT_EQ(janela().ref01, U("ANTERIOR"));
        f.repor();
    }

    b.edtData->setText(U("31/02/2026"));
    {
        ModalAnswerer mensagem;
        mensagem.expect().clickButton(U("OK"));
        d.BitBtn1Click();
        EXPECT_TRUE(mensagem.last().text.startsWith(U("Data inválida")));
    }
    EXPECT_EQ(janela().ref01, U("ANTERIOR")); // nothing handed back before both dates are good
    b.edtData->clearDate();
    d.BitBtn1Click();
    EXPECT_FALSE(janela().cancelado);
    EXPECT_EQ(janela().ref02, U("R1"));
    EXPECT_EQ(janela().setor01, U("FEM"));
    EXPECT_DOUBLE_EQ(janela().preco02, 59.9);
    EXPECT_EQ(janela().data1.date(), QDate(2026, 12, 10));
    EXPECT_FALSE(janela().data2.isValid()); // left empty: no date, never the last job's
    EXPECT_EQ(janela().qProd025cm75cm->fieldByName(QStringLiteral("codproduto")).asInteger(), lojateste::CodAlternativo);

    // Showing again empties the main window's sizes; Cancel clears references, codes, sizes, colours and lookups.
    d.show();
    EXPECT_EQ(janela().tamanho1, QString());
    EXPECT_EQ(a.edtRef->text(), U("R1"));
    d.BitBtn2Click();
    EXPECT_TRUE(janela().cancelado);
    EXPECT_EQ(a.edtRef->text(), QString());
    EXPECT_EQ(b.edtCorEtq->text(), QString());
    EXPECT_EQ(a.edtCodBarra->text(), lojateste::BarrasCafe);
    EXPECT_EQ(a.cbbProdEtq->currentText(), QString());

    // Typed-description mode: the lookups are hidden and need no product, and the label holds none of them.
    loja->configurar(QStringLiteral("utilizardescricaomanualproduto"), true);
    d.show();
    EXPECT_FALSE(a.cbbProdEtq->isVisible());
    for (auto* t : {&a, &b}) {
        t->edtRef->setText(U("R"));
        t->edtTamanhoEtq->setText(U("P"));
        t->edtCorEtq->setText(U("PRETO"));
        t->edtCodProduto->setText(U("9"));
        t->edtCodBarra->setText(U("2000000000012")); // a code of the shop's own, no product's
        t->edtDescricao->setText(U("VESTIDO"));
    }
    d.slotProduto(1).definirChave(lojateste::CodCafe); // kept from a job in the other mode
    {
        ModalAnswerer mensagem;
        mensagem.expect().clickButton(U("OK"));
        b.edtDescricao->clear();
        d.BitBtn1Click();
        EXPECT_EQ(mensagem.last().text, U("Preencha os Campos em Negrito! Falta: Descrição Produto (Etiqueta 02)."));
        EXPECT_EQ(d.focusWidget(), b.edtDescricao);
        b.edtDescricao->setText(U("VESTIDO"));
    }
    d.BitBtn1Click();
    EXPECT_FALSE(janela().cancelado);
    EXPECT_EQ(janela().descricao2, U("VESTIDO"));
    EXPECT_TRUE(janela().qProd015cm75cm->isEmpty());
    EXPECT_TRUE(janela().qProd025cm75cm->isEmpty());
}

// The label prints the description of the product chosen in the list over the code and barcode typed under
// it: all three must be one product's (its code or alternative code, one of its barcodes). With typed
// descriptions the code and barcode still must not name two products.
TEST_F(DialogosConfeccaoTest, ReferenciaRefusesADescriptionCodeAndBarcodeOfDifferentProducts)
{
    const QString cafe = U("CAFE TORRADO 500G (código 101)");
    const QString arroz = U("ARROZ TIPO 1 5KG (código 102)");
    const QString escolhido = U(", escolhido em Descrição Produto. Nada foi impresso.");
    struct Caso {
        int etiqueta;
        const char* descricao; // chosen in the list; null: typed-description mode
        const char* codigo;
        QString barras;
        QString mensagem; // empty: accepted
        bool focoNoCodigo = false;
    };
    const Caso casos[] = {
        // A women's blouse chosen over a men's shirt's code and barcode.
        {2, "BLUSA REF 12-40 M", "105", U("12%34"),
         U("Etiqueta 02: o Cód. Produto \"105\" é de CAMISA 1020 AZ-3 (código 105), não de BLUSA REF 12-40 M "
           "(código 106)") + escolhido, true},
        {1, "CAFE TORRADO 500G", "102", lojateste::BarrasCafe,
         U("Etiqueta 01: o Cód. Produto \"102\" é de ") + arroz + U(", não de ") + cafe + escolhido, true},
        {1, "CAFE TORRADO 500G", "99999", lojateste::BarrasCafe,
         U("Etiqueta 01: o Cód. Produto \"99999\" não é o código de ") + cafe + escolhido, true},
        {1, "CAFE TORRADO 500G", "101", U("96385074"),
         U("Etiqueta 01: o Cód. de Barras \"96385074\" é de ") + arroz + U(", não de ") + cafe + escolhido},
        {1, "CAFE TORRADO 500G", "101", U("123"),
         U("Etiqueta 01: o Cód. de Barras \"123\" não é um código de barras de ") + cafe + escolhido},
        {1, "ARROZ TIPO 1 5KG", "102", U("7896543210982"), {}},     // its second barcode
        {1, "SABONETE D'ERVA", "ALT-104", U("7890000000017"), {}},  // its alternative code
        {1, "PAO FRANCES KG", "103", U("2000000000012"), {}},       // no barcode registered: the shop's own
        {1, nullptr, "101", U("96385074"),
         U("Etiqueta 01: o Cód. de Barras \"96385074\" é de ") + arroz + U(", não de ") + cafe +
             U(", do Cód. Produto \"101\". Nada foi impresso.")},
        {1, nullptr, "9", lojateste::BarrasCafe,
         U("Etiqueta 01: o Cód. de Barras \"7891234567895\" é de ") + cafe +
             U(", não do Cód. Produto \"9\". Nada foi impresso.")},
        {1, nullptr, "102", U("96385074"), {}},
        {1, nullptr, "9", U("2000000000012"), {}}, // neither is a product's
    };
    TFReferenciaTamanho& d = CaixaReferenciaTamanho(&janela());
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.descricao ? c.descricao : "(digitada)") + " " + c.codigo);
        loja->configurar(QStringLiteral("utilizardescricaomanualproduto"), c.descricao == nullptr);
        d.show();
        // Both labels valid (the other one on SABONETE), then the case on its label.
        for (int e = 0; e < 2; ++e) {
            auto& t = d.etiquetas[size_t(e)];
            t.edtRef->setText(U("R"));
            t.edtTamanhoEtq->setText(U("M"));
            t.edtCorEtq->setText(U("AZUL"));
            t.edtPreco->setValue(rtl::Currency::fromDouble(10));
            t.edtDescricao->setText(U("CAMISA"));
            t.edtCodProduto->setText(U("104"));
            t.edtCodBarra->setText(U("7890000000017"));
            if (c.descricao)
                Escolher(t.cbbProdEtq, U("SABONETE D'ERVA"));
        }
        auto& t = d.etiquetas[size_t(c.etiqueta - 1)];
        if (c.descricao)
            Escolher(t.cbbProdEtq, U(c.descricao));
        t.edtCodProduto->setText(U(c.codigo));
        t.edtCodBarra->setText(c.barras);
        janela().cancelado = true;
        janela().codigobarra1 = janela().codigobarra2 = U("ANTERIOR");
        ModalAnswerer mensagem;
        if (!c.mensagem.isEmpty())
            mensagem.expect().clickButton(U("OK"));
        d.BitBtn1Click();
        ASSERT_TRUE(mensagem.done());
        if (c.mensagem.isEmpty()) {
            EXPECT_FALSE(janela().cancelado);
            EXPECT_EQ(c.etiqueta == 1 ? janela().codigobarra1 : janela().codigobarra2, c.barras);
            continue;
        }
        EXPECT_EQ(mensagem.last().text, c.mensagem);
        EXPECT_EQ(d.focusWidget(), c.focoNoCodigo ? t.edtCodProduto : t.edtCodBarra);
        EXPECT_TRUE(janela().cancelado);
        EXPECT_EQ(janela().codigobarra1, U("ANTERIOR"));
        d.hide();
    }
    loja->configurar(QStringLiteral("utilizardescricaomanualproduto"), false);
}

// The product the main window stands on (just scanned) is proposed in both labels: product, code, the barcode
// read and its price; shown again for the same product, the labels stay as the user left them; a label
// without a product takes it anyway.
TEST_F(DialogosConfeccaoTest, ReferenciaProposesTheProductScannedInTheMainWindow)
{
    TFReferenciaTamanho& d = CaixaReferenciaTamanho(&janela());
    d.BitBtn2Click(); // from empty labels
    auto& a = d.etiquetas[0];
    auto& b = d.etiquetas[1];
    auto proposto = [&](const TFReferenciaTamanho::Etiqueta& t, int codigo, const QString& barras, double preco) {
        EXPECT_EQ(t.cbbProdEtq->KeyValue().toInt(), codigo);
        EXPECT_EQ(t.edtCodProduto->text(), QString::number(codigo));
        EXPECT_EQ(t.edtCodBarra->text(), barras);
        EXPECT_EQ(t.edtPreco->value(), rtl::Currency::fromDouble(preco));
    };
    ASSERT_TRUE(loja->irPara(lojateste::CodArroz, U("96385074")));
    d.show();
    proposto(a, lojateste::CodArroz, U("96385074"), 21.90);
    proposto(b, lojateste::CodArroz, U("96385074"), 21.90);
    EXPECT_EQ(a.cbbProdEtq->currentText(), U("ARROZ TIPO 1 5KG"));

    // The user's own product in label 02 stays while the main window shows the same product.
    Escolher(b.cbbProdEtq, U("SABONETE D'ERVA"));
    b.edtCodProduto->setText(U("104"));
    b.edtCodBarra->setText(U("7890000000017"));
    d.hide();
    d.show();
    proposto(a, lojateste::CodArroz, U("96385074"), 21.90);
    EXPECT_EQ(b.cbbProdEtq->KeyValue().toInt(), lojateste::CodAlternativo);

    // Another product scanned: both labels take it.
    d.hide();
    ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
    d.show();
    proposto(a, lojateste::CodCafe, lojateste::BarrasCafe, 15.49);
    proposto(b, lojateste::CodCafe, lojateste::BarrasCafe, 15.49);

    // After Cancelar the labels hold no product: the same product is proposed again.
    d.BitBtn2Click();
    d.show();
    proposto(a, lojateste::CodCafe, lojateste::BarrasCafe, 15.49);
    d.BitBtn2Click();

    // Typed descriptions: the description is proposed with the code and barcode.
    loja->configurar(QStringLiteral("utilizardescricaomanualproduto"), true);
    d.show();
    EXPECT_EQ(a.edtDescricao->text(), U("CAFE TORRADO 500G"));
    EXPECT_EQ(a.edtCodProduto->text(), U("101"));
    EXPECT_EQ(b.edtCodBarra->text(), lojateste::BarrasCafe);
    d.BitBtn2Click();
    loja->configurar(QStringLiteral("utilizardescricaomanualproduto"), false);
}

} // namespace
