// The lot information, free-text gondola and sterilisation labels on real widgets over a small shop: what
// each form prints for its inputs (recording sink), its lists and its messages, and the road from the main
// window's print button through the dispatcher to the form, in direct and preview mode.
#include "controls/TDBEditC.h"
#include "controls/TDBGridC.h"
#include "controls/TDBLookupComboBoxC.h"
#include "jobs/TFDetalhesProdutoEtiqueta.h"
#include "jobs/TFEtiquetaEsterelizacao.h"
#include "jobs/TFInformacoesLoteProdutoEtiqueta.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/DateEdit.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFConfiguracao.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDate>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

// The three model names are written as they stand, double spaces included, into the "modelo"
// setting by the last test, which then expects the named form to come up; a changed character
// means a different setting value.
const QString modeloLote = QStringLiteral("10cm Largura x 6,8cm Altura = 1 Etiqueta");
const QString modeloCampoLivre = QStringLiteral("10cm Largura x 3cm  Altura = 1 Et. MOD5");
const QString modeloEsterilizacao = QStringLiteral("10cm Largura X 4 cm Altura =  2 Etiquetas Est.");
// At 63 characters this name is longer than the lot label's 60-character limit, so left(60) drops
// the trailing " ME" and the expected text ends at "LTDA".
const QString nomeLongo = QStringLiteral("DISTRIBUIDORA HOSPITALAR SANTA MARIA DE NAZARE COMERCIO LTDA ME");

// Each test gets a freshly seeded shop, and the three label forms live in global form variables
// that TearDown frees, so no form state carries from one test to the next.
class EtiquetasFormulariosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Checked before anything else, since every test reads and writes rows through
        // loja->conexao().
        REQUIRE_POSTGRES();
        // A new shop per test, so the rows inserted below and the settings changed through
        // configurar are seen by this test only.
        loja = std::make_unique<Loja>(QStringLiteral("jobs_lote_esterilizacao"));
        db::Connection& c = loja->conexao();
        // Client 1 is the one printed in the lot label cases; client 2 carries the long name for
        // the truncation check.
        c.execute(QStringLiteral("INSERT INTO cliente (codcliente, razaosocialnome) VALUES (1, 'CLINICA SAO LUCAS'), "
                                 "(2, '") + nomeLongo + QStringLiteral("')"));
        // Dates are relative to current_date so the outcome does not depend on the day the suite
        // runs. Promotion 1 ends today, 2 ended yesterday, 3 is switched off (status false) and 4
        // runs thirty more days; the free-text test expects only 1 and 4 besides the empty entry.
        c.execute(QStringLiteral(
            "INSERT INTO promocao (codpromocao, descricao, status, datainicial, datafinal) VALUES "
            "(1, 'SEMANA DO CAFE', true, current_date - 3, current_date), "
            "(2, 'ACABOU ONTEM', true, current_date - 9, current_date - 1), "
            "(3, 'DESATIVADA', false, current_date, current_date + 9), "
            "(4, 'ARROZ EM DOBRO', true, current_date, current_date + 30)"));
        // Product 101 is the one the tests expect as "CAFE TORRADO 500G". Its promotional price
        // 12.99 is what "Copiar Cadastro" puts in the price edit. Product 102's old price 21.90
        // matches the price the rice product opens with.
        c.execute(QStringLiteral("INSERT INTO promocaoproduto (codpromocao, codproduto, precoantigo, precopromocao) "
                                 "VALUES (1, 101, 15.49, 12.99), (4, 102, 21.90, 1234.5)"));
        // Only product 101 has lots, so the sterilisation form lists two rows for the coffee
        // product and none for the rice one; the second row is the one the double-click picks.
        c.execute(QStringLiteral(
            "INSERT INTO loteproduto (codloteproduto, codproduto, numerolote, quantidadelote, datavalidade) VALUES "
            "(1, 101, 'L2024-07', 10, '2026-03-31'), (2, 101, 'L2025-01', 5, '2027-01-15')"));
        // ContextoImpressao is global, so it is reset here each time; otherwise the direct mode,
        // the count of 5 and the unknown mode string set by the direct-mode test would leak into
        // later tests.
        ContextoImpressao.ImpressoraImpressao = QStringLiteral("Termica-Balcao");
        ContextoImpressao.TipoImpressaoAtual = VisualizarImpressao;
        ContextoImpressao.QuantidadeImpressao = 1;
    }
    void TearDown() override
    {
        // Freed before loja.reset(), because each form was created with the shop's main window as
        // its parent; the next test then builds fresh forms.
        vcl::freeForm(FInformacoesLoteProdutoEtiqueta);
        vcl::freeForm(FDetalhesProdutoEtiqueta);
        vcl::freeForm(FEtiquetaEsterelizacao);
        // Only the dispatch test binds FConfiguracao; freeing it here covers that test.
        vcl::freeForm(FConfiguracao);
        loja.reset();
    }

    // One recorded job per printed copy. In the dispatch test a copies dialog answered with "2"
    // and one that is cancelled leave exactly 2 entries.
    const std::vector<report::RecordedJob>& trabalhos() { return loja->gravador().jobsPerCopy(); }
    // Looks only at the first page. A missing object yields "<ausente>", so the expectations can
    // tell an object left off the label from one printed with empty text.
    QString texto(const report::RecordedJob& job, const char* objeto)
    {
        const report::RecordedObject* o = job.pages.at(0).find(QLatin1String(objeto));
        return o ? o->text : QStringLiteral("<ausente>");
    }

    // ensureForm reuses the form if it already exists. show() runs on every call, so calling this
    // again after hide() triggers the form's reset-on-show that the logo test checks.
    TFInformacoesLoteProdutoEtiqueta& lote()
    {
        auto& f = vcl::ensureForm(FInformacoesLoteProdutoEtiqueta, &loja->janela());
        f.show();
        return f;
    }
    TFDetalhesProdutoEtiqueta& campoLivre()
    {
        auto& f = vcl::ensureForm(FDetalhesProdutoEtiqueta, &loja->janela());
        f.show();
        return f;
    }
    TFEtiquetaEsterelizacao& esterilizacao()
    {
        auto& f = vcl::ensureForm(FEtiquetaEsterelizacao, &loja->janela());
        f.show();
        return f;
    }

    std::unique_ptr<Loja> loja;
};

// ---------------------------------------------------------------- lot information label

TEST_F(EtiquetasFormulariosTest, LotLabelPrintsTheTextsOfTheGivenInputs)
{
    TFInformacoesLoteProdutoEtiqueta& f = lote();
    // The lists start with their empty entry, code 0.
    f.QListaClientes->first();
    EXPECT_EQ(f.QListaClientes->fieldByName(QStringLiteral("codcliente")).asInteger(), 0);
    EXPECT_EQ(f.QListaClientes->fieldByName(QStringLiteral("razaosocialnome")).asString(), QString());
    f.QListaProdutos->first();
    EXPECT_EQ(f.QListaProdutos->fieldByName(QStringLiteral("codproduto")).asInteger(), 0);

    // A null QVariant ({}) means no key was set at all, while 0 picks the list's empty entry. The
    // test expects the same empty output for both. esperado[i] pairs with Memo(i+1).
    struct Caso {
        QVariant cliente, produto;
        QString qtde, lote, data;
        const char* esperado[5]; // cliente, produto, quantidade, lote, validade
    };
    // The third case puts an apostrophe in the lot, and it prints unchanged. The fourth case shows
    // that each memo depends only on its own input: only "Lote:" prints.
    const Caso casos[] = {
        {{}, {}, "", "", "", {"", "", "", "", ""}},
        {0, 0, "", "", "", {"", "", "", "", ""}}, // the empty entries count as no choice
        {1, 101, "12 CX", "L-77'A", "31/12/2026",
         {"Cliente: CLINICA SAO LUCAS", "Produto: CAFE TORRADO 500G", "Quantidade: 12 CX", "Lote: L-77'A",
          "Validade: 31/12/2026"}},
        {{}, 0, "", "L9", "", {"", "", "", "Lote: L9", ""}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.qtde.toStdString() + "/" + c.lote.toStdString());
        // Cleared per case so that size()==1 counts only this case's print.
        loja->gravador().clear();
        f.DBLookupComboBox1->setKeyValue(c.cliente);
        f.DBLookupComboBox2->setKeyValue(c.produto);
        f.EditQtde->setText(c.qtde);
        f.EditLote->setText(c.lote);
        f.DateEdit2->setText(c.data);
        {
            // No expectation is queued, so the case relies on the OK button opening no dialog in
            // preview mode.
            ModalAnswerer nenhum;
            f.Btn_QtdEtOkClick();
        }
        ASSERT_EQ(trabalhos().size(), 1u);
        const report::RecordedJob& job = trabalhos().front();
        // Preview because SetUp set VisualizarImpressao.
        EXPECT_EQ(job.kind, report::JobKind::Preview);
        EXPECT_EQ(job.layoutName, QStringLiteral("frxREtiquetaLoteProdutoMOD1"));
        const char* memos[] = {"Memo1", "Memo2", "Memo3", "Memo4", "Memo5"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(texto(job, memos[i]), QString::fromUtf8(c.esperado[i])) << memos[i];
    }
    // A client name longer than 60 characters prints cut to 60.
    loja->gravador().clear();
    // The other inputs keep the last case's values (lot "L9"); only Memo1 is checked here.
    f.DBLookupComboBox1->setKeyValue(2);
    f.Btn_QtdEtOkClick();
    EXPECT_EQ(texto(trabalhos().at(0), "Memo1"), QStringLiteral("Cliente: ") + nomeLongo.left(60));

    // A date edit half typed is refused where it was typed; nothing prints.
    loja->gravador().clear();
    // February has no 31st, so the date is invalid. The form must refuse it before anything
    // reaches the recorder.
    f.DateEdit2->setText(QStringLiteral("31/02/2026"));
    // This answerer stays alive to the end of the test; its one queued OK answers the validation
    // message.
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("OK"));
    f.Btn_QtdEtOkClick();
    EXPECT_EQ(dialogos.last().text, QStringLiteral("Data de Validade Inválida!"));
    EXPECT_TRUE(trabalhos().empty());
}

TEST_F(EtiquetasFormulariosTest, LotLabelLogoChosenUnreadableAndAbsentAndInputsResetOnShow)
{
    // The directory and both files are removed when pasta leaves scope at the end of the test.
    QTemporaryDir pasta;
    const QString logo = pasta.filePath(QStringLiteral("logo.png"));
    // A 40x30 image of solid blue. The pixel (20, 15) checked later in the printed picture lies
    // inside it, so a blue result shows the chosen logo reached the label.
    QImage imagem(40, 30, QImage::Format_RGB32);
    imagem.fill(Qt::blue);
    ASSERT_TRUE(imagem.save(logo));
    // A .png name over plain text, so the file can only fail when loaded as an image.
    const QString quebrado = pasta.filePath(QStringLiteral("quebrado.png"));
    {
        QFile f(quebrado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("isto nao e uma imagem");
    }
    // Builds a dialog handler. It records the directory the picture dialog opened in, types the
    // full path into the dialog's "fileNameEdit" line edit and accepts. The ASSERTs inside only
    // leave the lambda, so a wrong dialog shows up later as a failed expectation.
    const auto escolher = [](const QString& arquivo, QString* pastaInicial) {
        return [arquivo, pastaInicial](QWidget* d) {
            auto* dialogo = qobject_cast<QFileDialog*>(d);
            ASSERT_NE(dialogo, nullptr);
            *pastaInicial = dialogo->directory().absolutePath();
            auto* nome = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nome, nullptr);
            nome->setText(arquivo); // as typed by the user
            static_cast<QDialog*>(dialogo)->accept();
        };
    };

    TFInformacoesLoteProdutoEtiqueta& f = lote();
    QString inicial;
    {
        ModalAnswerer dialogos;
        // The first pick expects the dialog by its object name; the later pick does not check the
        // name.
        dialogos.expect().expectName(QStringLiteral("OpenPictureDialog1")).run(escolher(logo, &inicial));
        f.BitBtn3Click();
    }
    const QString imagens = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Expected start folder: the user's Pictures location when it exists as a directory, otherwise
    // the home directory, both compared as absolute paths.
    EXPECT_EQ(inicial, QDir(QFileInfo(imagens).isDir() ? imagens : QDir::homePath()).absolutePath());
    EXPECT_EQ(f.diretorioimagem, logo);
    EXPECT_FALSE(f.Image1->pixmap().isNull());

    // An unreadable file is refused when chosen, naming it; the logo chosen before stays.
    {
        ModalAnswerer dialogos;
        // Two queued answers: the file dialog picks the broken file, then OK closes the error
        // message, whose text must name the file.
        dialogos.expect().run(escolher(quebrado, &inicial));
        dialogos.expect().clickButton(QStringLiteral("OK"));
        f.BitBtn3Click();
        ASSERT_TRUE(dialogos.done());
        EXPECT_TRUE(dialogos.last().text.contains(QStringLiteral("quebrado.png"))) << dialogos.last().text.toStdString();
    }
    // After a successful pick the dialog starts in that logo's folder, which here is the temporary
    // directory.
    EXPECT_EQ(inicial, pasta.path()); // the folder of the last logo
    EXPECT_EQ(f.diretorioimagem, logo);

    // The recorder was not cleared in this test, so this print is the first and only job.
    f.Btn_QtdEtOkClick();
    ASSERT_EQ(trabalhos().size(), 1u);
    const report::PreparedItem* figura = nullptr;
    // Picks the prepared item named "Picture1" on page 0; the last match wins if the name repeats.
    for (const report::PreparedItem& i : trabalhos().back().report->pages.at(0).items) {
        if (i.name == QLatin1String("Picture1"))
            figura = &i;
    }
    ASSERT_NE(figura, nullptr);
    EXPECT_EQ(figura->picture.pixelColor(20, 15), QColor(Qt::blue));

    // Shown again: every input starts empty, the logo too, and the next label has no picture.
    f.DBLookupComboBox1->setKeyValue(1);
    f.EditQtde->setText(QStringLiteral("3"));
    f.EditLote->setText(QStringLiteral("X"));
    f.DateEdit2->setDate(QDate(2026, 1, 2));
    f.hide();
    lote();
    EXPECT_TRUE(f.DBLookupComboBox1->KeyValue().isNull());
    EXPECT_TRUE(f.DBLookupComboBox2->KeyValue().isNull());
    EXPECT_TRUE(f.EditQtde->text().isEmpty());
    EXPECT_TRUE(f.EditLote->text().isEmpty());
    EXPECT_TRUE(f.DateEdit2->isEmpty());
    EXPECT_TRUE(f.diretorioimagem.isEmpty());
    EXPECT_TRUE(f.Image1->pixmap().isNull());
    // No clear before this press, so the count becomes 2 and back() is this second label.
    f.Btn_QtdEtOkClick();
    ASSERT_EQ(trabalhos().size(), 2u);
    // If no "Picture1" item is prepared, the loop checks nothing; the expectation only applies to
    // an item that exists.
    for (const report::PreparedItem& i : trabalhos().back().report->pages.at(0).items) {
        if (i.name == QLatin1String("Picture1")) {
            EXPECT_TRUE(i.picture.isNull());
        }
    }
}

// ---------------------------------------------------------------- free-text gondola label

TEST_F(EtiquetasFormulariosTest, FreeTextLabelValidatesAndCopiesPromotionItems)
{
    // Positions the main window on the rice product with its barcode; the free-text form opens
    // with that record's name, price and barcode.
    ASSERT_TRUE(loja->irPara(lojateste::CodArroz, QStringLiteral("96385074")));
    TFDetalhesProdutoEtiqueta& f = campoLivre();
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("ARROZ TIPO 1 5KG"));
    EXPECT_EQ(f.CurrencyEdit1->value(), rtl::Currency::fromDouble(21.90));
    EXPECT_EQ(f.Edit2->text(), QStringLiteral("96385074"));

    // Active promotions by their end date: today's is offered, yesterday's and a switched-off one are not.
    QStringList oferecidas;
    // Walks the whole promotion list from first to eof. The expected list starts with the empty
    // entry, followed by the two active, unexpired promotions.
    for (f.QListaPromocao->first(); !f.QListaPromocao->eof(); f.QListaPromocao->next())
        oferecidas << f.QListaPromocao->fieldByName(QStringLiteral("descricao")).asString();
    EXPECT_EQ(oferecidas, (QStringList{"", "ARROZ EM DOBRO", "SEMANA DO CAFE"}));

    // "Copiar Cadastro" with no items (the list is closed).
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        // With the item list closed, the action only shows the message and leaves the name edit as
        // it was.
        f.CopiarCadastro1->trigger();
        EXPECT_EQ(dialogos.last().text, QStringLiteral("Não Há Produto para Ser Copiado!"));
    }
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("ARROZ TIPO 1 5KG"));

    f.DBLookupComboBox1->setKeyValue(1);
    // Filtering on promotion 1 opens its item list; the single row is product 101.
    f.Button1->click();
    ASSERT_TRUE(f.QListaProdutosPromocao->isActive());
    EXPECT_EQ(f.QListaProdutosPromocao->recordCount(), 1);
    EXPECT_EQ(f.DBGridC1->Columns(2).TitleCaption(), QStringLiteral("Preço Promoção"));
    // Copies the current item: its name, its promotional price (12.99 instead of old 15.49) and
    // its barcode replace the values taken from the main window.
    f.CopiarCadastro1->trigger();
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("CAFE TORRADO 500G"));
    EXPECT_EQ(f.CurrencyEdit1->value(), rtl::Currency::fromDouble(12.99));
    EXPECT_EQ(f.Edit2->text(), lojateste::BarrasCafe);

    // The label carries the item's name, promotional price and its own barcode, not the main window's.
    loja->configurar(QStringLiteral("razaosocialnomealternativo"), QStringLiteral("MERCADO D'OURO"));
    f.Btn_QtdEtOkClick();
    ASSERT_EQ(trabalhos().size(), 1u);
    const report::RecordedJob& job = trabalhos().front();
    EXPECT_EQ(texto(job, "Memo1"), QStringLiteral("MERCADO D'OURO"));
    EXPECT_EQ(texto(job, "Memo3"), QStringLiteral("CAFE TORRADO 500G"));
    // Price text uses a comma for decimals, with two places.
    EXPECT_EQ(texto(job, "Memo2"), QStringLiteral("12,99"));
    EXPECT_EQ(job.pages.at(0).find(QStringLiteral("BarCode1"))->barcodeData, lojateste::BarrasCafe);

    // "Filtrar" with the empty entry closes the item list.
    f.DBLookupComboBox1->setKeyValue(0);
    f.Button1->click();
    EXPECT_FALSE(f.QListaProdutosPromocao->isActive());

    // The two validation messages: nothing prints, the focus goes to the faulty edit.
    loja->gravador().clear();
    f.activateWindow();
    // Two OK answers are queued, one per refused press. done() then shows that both messages
    // appeared and no other dialog did.
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("OK"));
    dialogos.expect().clickButton(QStringLiteral("OK"));
    // An empty name gives the first message. The name is then refilled so the second press reaches
    // the price check instead of failing on the name again.
    f.Edit1->clear();
    f.Btn_QtdEtOkClick();
    f.Edit1->setText(QStringLiteral("X"));
    f.CurrencyEdit1->clearValue();
    f.Btn_QtdEtOkClick();
    ASSERT_TRUE(dialogos.done());
    EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Nome do Produto Inválido!"));
    EXPECT_EQ(dialogos.shown().at(1).text, QStringLiteral("Valor do Produto Inválido!"));
    EXPECT_TRUE(trabalhos().empty());

    // "Cancelar" shows the main window's whole list again.
    loja->janela().ZQuery1->setFilter(QStringLiteral("descricao like '*CAFE*'"));
    loja->janela().ZQuery1->setFiltered(true);
    f.Btn_QtdCancel->click();
    EXPECT_FALSE(loja->janela().ZQuery1->filtered());
    EXPECT_TRUE(loja->janela().ZQuery1->filter().isEmpty());
    EXPECT_FALSE(f.isVisible());
}

TEST_F(EtiquetasFormulariosTest, FreeTextLabelPriceTextAndBarcodeOfEachLength)
{
    TFDetalhesProdutoEtiqueta& f = campoLivre();
    f.Edit1->setText(QStringLiteral("PRODUTO"));
    const struct {
        double preco;
        const char* texto;
    } precos[] = {{1234.5, "1.234,50"}, {0.01, "0,01"}, {7, "7,00"}, {99999.99, "99.999,99"}};
    for (const auto& p : precos) {
        loja->gravador().clear();
        f.CurrencyEdit1->setValue(rtl::Currency::fromDouble(p.preco));
        f.Btn_QtdEtOkClick();
        ASSERT_EQ(trabalhos().size(), 1u);
        EXPECT_EQ(texto(trabalhos().front(), "Memo2"), QLatin1String(p.texto));
    }

    f.CurrencyEdit1->setValue(rtl::Currency::fromDouble(5));
    // Each row pairs a code (8, 12, 13, 14 and 10 digits) with the symbology the label must use.
    // The 5-digit and empty codes leave no BarCode1 object at all, while the rest of the label
    // still prints.
    const struct {
        const char* codigo;
        const char* simbologia; // empty: no bars
    } codigos[] = {
        {"96385074", "ean8"},   {"036000291452", "upca"},     {"7891234567895", "ean13"},
        {"17891234567892", "code128c"}, {"1234567890", "code128"}, {"12345", ""}, {"", ""},
    };
    for (const auto& c : codigos) {
        SCOPED_TRACE(c.codigo);
        loja->gravador().clear();
        f.Edit2->setText(QLatin1String(c.codigo));
        f.Btn_QtdEtOkClick();
        ASSERT_EQ(trabalhos().size(), 1u);
        const report::RecordedObject* barras = trabalhos().front().pages.at(0).find(QStringLiteral("BarCode1"));
        if (*c.simbologia) {
            ASSERT_NE(barras, nullptr);
            EXPECT_EQ(barras->symbology, QLatin1String(c.simbologia));
            EXPECT_EQ(barras->barcodeData, QLatin1String(c.codigo));
            // An empty barcodeError means the chosen symbology accepted the data as given.
            EXPECT_TRUE(barras->barcodeError.isEmpty()) << barras->barcodeError.toStdString();
        } else {
            EXPECT_EQ(barras, nullptr); // the label prints without bars
            EXPECT_EQ(texto(trabalhos().front(), "Memo3"), QStringLiteral("PRODUTO"));
        }
    }
}

// ---------------------------------------------------------------- sterilisation control label

TEST_F(EtiquetasFormulariosTest, SterilisationLotDoubleClickFillsAndBothLabelsAreEqual)
{
    ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
    TFEtiquetaEsterelizacao& f = esterilizacao();
    EXPECT_EQ(f.DBEditC1->text(), QStringLiteral("CAFE TORRADO 500G"));
    // The coffee product has the two lots seeded in SetUp.
    ASSERT_EQ(f.QListaLoteProduto->recordCount(), 2);
    EXPECT_EQ(f.DBGrid7->Columns(0).TitleCaption(), QStringLiteral("Cod. Lote"));

    f.edtCiclo->setText(QStringLiteral("C1"));
    f.edtPecas->setText(QStringLiteral("4"));
    f.edtResponsavel->setText(QStringLiteral("ANA"));
    f.edtOperador->setText(QStringLiteral("JOSE"));
    // The cursor is moved to the last row, but the double-click below targets row 1 by position.
    f.QListaLoteProduto->last();
    // The print date offered is the program's today.
    rtl::setFixedNow(QDateTime(QDate(2025, 7, 14), QTime(23, 30)));
    const auto relogio = qScopeGuard([] { rtl::setFixedNow(QDateTime()); });
    // Double-clicks the centre of row 1, column 1, the second lot. The expectations show that it
    // fills the print date, the lot's validity and the lot number, and empties the four free
    // edits.
    QTest::mouseDClick(f.DBGrid7->viewport(), Qt::LeftButton, {}, f.DBGrid7->visualRect(f.DBGrid7->model()->index(1, 1)).center());
    const QString hoje = QStringLiteral("14/07/2025");
    EXPECT_EQ(f.dtImpressao->text(), hoje);
    EXPECT_EQ(f.dtValidadeLote->text(), QStringLiteral("15/01/2027"));
    EXPECT_EQ(f.edtLote->text(), QStringLiteral("L2025-01"));
    for (QLineEdit* e : {f.edtCiclo, f.edtPecas, f.edtResponsavel, f.edtOperador})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();

    f.edtCiclo->setText(QStringLiteral("C-12"));
    f.edtResponsavel->setText(QStringLiteral("ENF. MARIA D'ÁVILA"));
    // With the validity date cleared, the label leaves out its validity object rather than
    // printing the label over an empty mask.
    f.dtValidadeLote->clearDate(); // an empty date: no "VALIDADE:" over its bare mask
    f.btnImprimirClick();
    ASSERT_EQ(trabalhos().size(), 1u);
    const report::RecordedJob& job = trabalhos().front();
    EXPECT_EQ(job.kind, report::JobKind::Preview);
    // The label has two halves, and each field has a left and a right object that must carry the
    // same text. "<ausente>" rows are objects left out because their input is empty: validity,
    // pieces and Memo5/Memo14.
    const struct {
        const char* esquerda;
        const char* direita;
        QString texto;
    } esperados[] = {
        {"vmaterial", "Memo17", QStringLiteral("CAFE TORRADO 500G")},
        {"vimpressao", "Memo13", QStringLiteral("DATA: ") + hoje},
        {"Memo2", "Memo8", QStringLiteral("CICLO: C-12")},
        {"vvalidade", "Memo9", QStringLiteral("<ausente>")},
        {"Memo3", "Memo15", QStringLiteral("<ausente>")}, // "PEÇAS:" without pieces
        {"Memo4", "Memo16", QStringLiteral("LOTE: L2025-01")},
        {"vresponsavel", "Memo12", QStringLiteral("RESP.: ENF. MARIA D'ÁVILA")},
        {"Memo5", "Memo14", QStringLiteral("<ausente>")},
        {"Memo1", "Memo6", QStringLiteral("CONTROLE DE ESTERILIZAÇÃO")},
    };
    for (const auto& e : esperados) {
        EXPECT_EQ(texto(job, e.esquerda), e.texto) << e.esquerda;
        EXPECT_EQ(texto(job, e.direita), e.texto) << e.direita;
    }

    // A product without lots: the double-click fills only the date of printing.
    ASSERT_TRUE(loja->irPara(lojateste::CodArroz));
    f.hide();
    esterilizacao();
    EXPECT_EQ(f.QListaLoteProduto->recordCount(), 0);
    f.edtLote->setText(QStringLiteral("VELHO"));
    // A double-click on an empty grid still fills the print date, and it clears the validity and
    // the stale lot text.
    QTest::mouseDClick(f.DBGrid7->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(f.dtImpressao->text(), hoje);
    EXPECT_TRUE(f.dtValidadeLote->isEmpty());
    EXPECT_TRUE(f.edtLote->text().isEmpty());
}

TEST_F(EtiquetasFormulariosTest, SterilisationDirectModeGoesThroughThePrintDialogOnTheJobsPrinter)
{
    // Direct mode with a count of 5, to show that the form ignores the context's copy count.
    ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
    ContextoImpressao.QuantidadeImpressao = 5;
    TFEtiquetaEsterelizacao& f = esterilizacao();
    {
        // No dialogs are queued. Each press must go straight to a print job with the print dialog
        // flag set, the context's printer and one copy.
        ModalAnswerer nenhum; // no copies dialog of its own
        f.btnImprimirClick();
        f.btnImprimirClick();
    }
    ASSERT_EQ(trabalhos().size(), 2u);
    for (const report::RecordedJob& job : trabalhos()) {
        EXPECT_EQ(job.kind, report::JobKind::Print);
        EXPECT_TRUE(job.showDialog);
        EXPECT_EQ(job.printerName, QStringLiteral("Termica-Balcao"));
        EXPECT_EQ(job.copies, 1);
    }
    EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 5); // the window uses no copies count of the context

    // Any other print mode prints nothing, and says why.
    loja->gravador().clear();
    // A mode string the form does not accept: the press shows one message starting "Nenhuma
    // etiqueta foi impressa" and records no job.
    ContextoImpressao.TipoImpressaoAtual = QStringLiteral("Impressao Direta");
    {
        ModalAnswerer aviso;
        aviso.expect().clickButton(QStringLiteral("OK"));
        f.btnImprimirClick();
        ASSERT_TRUE(aviso.done());
        EXPECT_TRUE(aviso.shown().at(0).text.startsWith(QStringLiteral("Nenhuma etiqueta foi impressa")));
    }
    EXPECT_TRUE(trabalhos().empty());
}

// ---------------------------------------------------------------- from the main window's print button

TEST_F(EtiquetasFormulariosTest, EachFormIsReachedFromThePrintButtonAndStaysOpen)
{
    loja->configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
    loja->configurar(QStringLiteral("selecaoimpressora"), QStringLiteral("Termica-Balcao"));
    // A configuration form with a fixed printer list, bound to the global FConfiguracao so the
    // dispatch path sees "Termica-Balcao"; TearDown frees it.
    auto* configuracao = new TFConfiguracao(&loja->janela());
    configuracao->setListaImpressoras([] { return QStringList{QStringLiteral("Termica-Balcao")}; });
    vcl::bindFormVariable(FConfiguracao, configuracao);
    ASSERT_TRUE(loja->irPara(lojateste::CodCafe));

    const struct {
        QString modelo;
        QString formulario;
        QString botao;
    } formularios[] = {{modeloLote, "FInformacoesLoteProdutoEtiqueta", "OK"},
                       {modeloCampoLivre, "FDetalhesProdutoEtiqueta", "Imprimir"}};
    for (const auto& m : formularios) {
        SCOPED_TRACE(m.modelo.toStdString());
        loja->configurar(QStringLiteral("modelo"), m.modelo);
        // Copies dialog: two copies; then its Cancel prints nothing; the form stays open for both.
        loja->configurar(QStringLiteral("impressaounica"), false);
        loja->gravador().clear();
        {
            // Queued order: press, type 2, OK; press again, Cancelar, OK on the cancel message;
            // then close the form. The result is two jobs and a form that stayed open after both
            // rounds.
            ModalAnswerer dialogos;
            dialogos.expect().expectName(m.formulario).clickButton(m.botao);
            dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).typeText(QStringLiteral("2")).clickButton(
                QStringLiteral("OK"));
            dialogos.expect().expectName(m.formulario).clickButton(m.botao);
            dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).clickButton(QStringLiteral("Cancelar"));
            dialogos.expect().clickButton(QStringLiteral("OK")); // "Cancelado com Sucesso"
            dialogos.expect().expectName(m.formulario).close();
            loja->janela().BitBtn2Click();
            EXPECT_TRUE(dialogos.done());
        }
        ASSERT_EQ(trabalhos().size(), 2u);
        for (const report::RecordedJob& job : trabalhos()) {
            EXPECT_EQ(job.kind, report::JobKind::Print);
            EXPECT_EQ(job.printerName, QStringLiteral("Termica-Balcao"));
            EXPECT_FALSE(job.showDialog);
        }

        // Single printing: each press prints one copy, also the second in the same showing.
        loja->configurar(QStringLiteral("impressaounica"), true);
        loja->gravador().clear();
        {
            ModalAnswerer dialogos;
            dialogos.expect().expectName(m.formulario).clickButton(m.botao);
            dialogos.expect().expectName(m.formulario).clickButton(m.botao);
            dialogos.expect().expectName(m.formulario).close();
            loja->janela().BitBtn2Click();
            EXPECT_TRUE(dialogos.done());
        }
        EXPECT_EQ(trabalhos().size(), 2u);

        // A mobile request prints its own count.
        loja->conexao().execute(QStringLiteral(
            "INSERT INTO imprimiretiquetamobile (codproduto, qtdimp, nomebotao) VALUES (101, 3, 'BitBtn2')"));
        loja->janela().VerificaEtiquetaMobile->close();
        loja->janela().VerificaEtiquetaMobile->open();
        loja->janela().mobile = true;
        loja->gravador().clear();
        {
            ModalAnswerer dialogos;
            dialogos.expect().expectName(m.formulario).clickButton(m.botao);
            dialogos.expect().expectName(m.formulario).close();
            loja->janela().BitBtn2Click();
            EXPECT_TRUE(dialogos.done());
        }
        // The flag is reset and the row deleted so the next model's rounds do not pick up the
        // mobile count.
        loja->janela().mobile = false;
        loja->conexao().execute(QStringLiteral("DELETE FROM imprimiretiquetamobile"));
        EXPECT_EQ(trabalhos().size(), 3u);
    }

    // Preview mode, the sterilisation model included.
    loja->configurar(QStringLiteral("tipoimpressao"), VisualizarImpressao);
    const struct {
        QString modelo;
        QString formulario;
        QString botao;
        QString layout;
    } previas[] = {
        {modeloLote, "FInformacoesLoteProdutoEtiqueta", "OK", "frxREtiquetaLoteProdutoMOD1"},
        {modeloCampoLivre, "FDetalhesProdutoEtiqueta", "Imprimir", "frxRGondolaCampoLivreEAN13"},
        {modeloEsterilizacao, "FEtiquetaEsterelizacao", "Imprimir", "frxEtiquetaEsterializacao"},
    };
    for (const auto& m : previas) {
        SCOPED_TRACE(m.modelo.toStdString());
        loja->configurar(QStringLiteral("modelo"), m.modelo);
        loja->gravador().clear();
        ModalAnswerer dialogos;
        dialogos.expect().expectName(m.formulario).clickButton(m.botao);
        dialogos.expect().expectName(m.formulario).close();
        loja->janela().BitBtn2Click();
        EXPECT_TRUE(dialogos.done());
        ASSERT_EQ(trabalhos().size(), 1u);
        EXPECT_EQ(trabalhos().front().kind, report::JobKind::Preview);
        EXPECT_EQ(trabalhos().front().layoutName, m.layout);
    }
}

} // namespace
