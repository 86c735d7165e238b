// The composition tag form on a real main window over a small shop: its state over showings of different
// models, "Copiar", the manual descriptions, the care-picture dialog, and what each model's job printed
// (recording sink): layout, copies, texts and picture files, and that nothing of one job shows on the next.
#include "apparel/ImpressaoComposicao.h"
#include "apparel/PastaImagensComposicao.h"
#include "apparel/TFEtiquetasComComposicao.h"
#include "apparel/TFSelecionaImagemEtiqueta.h"
#include "apparel/rules/RegrasComposicao.h"
#include "dispatch/Imprimir.h"
#include "platform/report/RecordingSink.h"
#include "platform/vcl/CurrencyEdit.h"
#include "shell/ArquivoIni.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QApplication>
#include <gtest/gtest.h>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

// Converts a UTF-8 literal so names like "ALGODÃO" and "Não" compare exactly.
QString U(const char* s)
{
    return QString::fromUtf8(s);
}

// The separator between lines of a printed composition text.
const QString CRLF = QStringLiteral("\r\n");

// The text an object printed; "-" when it was not printed.
QString textoImpresso(const report::RecordedJob& job, const char* objeto)
{
    // Only the first page of the job is searched.
    const report::RecordedObject* o = job.pages.at(0).find(QLatin1String(objeto));
    return o ? o->text : QStringLiteral("-");
}

// Returns null when the object was not printed. Callers that dereference it assume the object is
// on the page.
const report::RecordedObject* figura(const report::RecordedJob& job, const char* objeto)
{
    return job.pages.at(0).find(QLatin1String(objeto));
}

class ComposicaoFormularioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The shop is built once per suite, and only when a PostgreSQL server is available.
        if (testsupport::postgresServer())
            loja = new Loja(QStringLiteral("apparel_composicao"));
    }
    static void TearDownTestSuite()
    {
        delete loja;
        loja = nullptr;
        // Clears the picture folder setting, which points into a test's temporary folder.
        DefinirPastaImagensComposicao(QString());
    }
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        // pasta is a per-test member, so each test gets a fresh picture folder that is deleted
        // with the test.
        ASSERT_TRUE(pasta.isValid());
        // Every picture name the rules produce, as small PNGs in a folder of their own.
        for (const QString& nome : composicao::ImagensDasRegras()) {
            QImage imagem(24, 5, QImage::Format_RGB32);
            imagem.fill(Qt::black);
            ASSERT_TRUE(imagem.save(pasta.filePath(nome), "PNG"));
        }
        DefinirPastaImagensComposicao(pasta.path());
        // Turns off six flags and empties four text settings, so every test starts from the same
        // configuration. Tests switch on only what they need.
        for (const char* coluna :
             {"utilizaremitentealternativo", "etiquetaconfeccaodiversa", "utilizaretiqueta4x1personalizada",
              "perguntarimagemcomposicao", "etiqueta4x1comtamanho", "exibirlogoetiquetacomposicao"})
            loja->configurar(QLatin1String(coluna), false);
        for (const char* coluna : {"razaosocialnomealternativo", "cnpjcpfalternativo", "rodapeetiquetas", "imagemproduto"})
            loja->configurar(QLatin1String(coluna), QString());
        loja->novoTrabalho();
        ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
        // The form is taken from FormularioComposicao for the shop's main window, with the shop
        // positioned on CodCafe.
        form = &FormularioComposicao(&loja->janela());
    }
    // Shows the form for `modelo` (not modally, so the dialogs of its jobs are the only modal ones), runs
    // `passos` on it, then closes it by its window.
    void abrir(const QString& modelo, const std::function<void(TFEtiquetasComComposicao&)>& passos)
    {
        // The model is set before show() because each showing sets the controls from
        // ContextoImpressao.ModeloImpressao.
        ContextoImpressao.ModeloImpressao = modelo;
        form->show();
        passos(*form);
        form->close();
    }
    static void fibra(TFEtiquetasComComposicao& f, int tag, composicao::Fibra fibra, double valor)
    {
        // Sets one fibre share of one tag; tag runs from 0 to 3.
        f.fibras[tag][fibra]->setValue(rtl::Currency::fromDouble(valor));
    }
    const std::vector<report::RecordedJob>& jobs() { return loja->gravador().jobs(); }

    static inline Loja* loja = nullptr;
    QTemporaryDir pasta;
    TFEtiquetasComComposicao* form = nullptr;
};

TEST_F(ComposicaoFormularioTest, EachShowingSetsEveryControlForItsModelAndEmptiesTheValues)
{
    using namespace modeloscomposicao;
    // On Tag33, tag 4's fibres, the size field and CheckBox5 are unavailable. The share typed here
    // lets the next showing prove it empties values.
    abrir(Tag33(), [](TFEtiquetasComComposicao& f) {
        EXPECT_FALSE(f.fibras[3][0]->isEnabled());
        EXPECT_FALSE(f.edttamanho[0]->isEnabled());
        EXPECT_FALSE(f.CheckBox5->isVisible());
        fibra(f, 0, composicao::Algodao, 100);
    });
    // A later 5 cm showing gets tag 4 back (its sum rule would otherwise always fail).
    abrir(Tag5cm(), [](TFEtiquetasComComposicao& f) {
        EXPECT_TRUE(f.fibras[3][0]->isEnabled());
        EXPECT_TRUE(f.edttamanho[3]->isEnabled());
        EXPECT_TRUE(f.CheckBox5->isVisible());
        EXPECT_TRUE(f.detalhe[0]->isEnabled());
        EXPECT_EQ(f.fibras[0][0]->value().raw(), 0); // emptied by the showing
    });
    abrir(Tag4x1MOD6(), [](TFEtiquetasComComposicao& f) {
        EXPECT_FALSE(f.detalhe[0]->isEnabled());
        EXPECT_FALSE(f.edttamanho[0]->isEnabled());
        EXPECT_TRUE(f.fibras[3][5]->isEnabled());
    });
    // Each model turns on its own set of controls; MOD2 enables the detail box of tag 3.
    abrir(Tag4x1MOD2(), [](TFEtiquetasComComposicao& f) { EXPECT_TRUE(f.detalhe[2]->isEnabled()); });
}

TEST_F(ComposicaoFormularioTest, CopiarAndTheManualDescriptions)
{
    abrir(modeloscomposicao::Tag5cm(), [](TFEtiquetasComComposicao& f) {
        const int alturaCompacta = f.height();
        f.CheckBox5->setChecked(true);
        // Ticking CheckBox5 grows the window by 163 px (580 − 417) and moves the fourth group to y
        // 351. The compact layout keeps it at y 231.
        EXPECT_EQ(f.height() - alturaCompacta, 580 - 417);
        EXPECT_TRUE(f.desc[3]->isVisible());
        EXPECT_EQ(f.grupos[3]->y(), 351);
        f.desc[0]->setText(U("CAMISA"));
        fibra(f, 0, composicao::Algodao, 100);
        fibra(f, 1, composicao::Poliester, 50);
        f.edttamanho[0]->setText(U("M"));
        f.detalhe[0]->setChecked(true);
        // Copiar copies tag 1's non-zero shares, description, size and detail into the other tags.
        // Tag 2's 50% polyester stays because tag 1's polyester is 0.
        f.btnCopiarClick();
        EXPECT_EQ(f.fibras[1][composicao::Algodao]->value().toCents(), 10000);
        EXPECT_EQ(f.fibras[1][composicao::Poliester]->value().toCents(), 5000); // a 0 copies nothing
        EXPECT_EQ(f.desc[3]->text(), U("CAMISA"));
        EXPECT_EQ(f.edttamanho[2]->text(), U("M"));
        EXPECT_TRUE(f.detalhe[3]->isChecked());
    });
    // Closing unticks the box, restores the compact layout and empties the descriptions.
    EXPECT_FALSE(form->CheckBox5->isChecked());
    EXPECT_EQ(form->desc[0]->text(), QString());
    EXPECT_EQ(form->grupos[3]->y(), 231);
}

TEST_F(ComposicaoFormularioTest, Tag4x1DirectJobAsksEachQuestionOncePrintsThreeCopies)
{
    abrir(modeloscomposicao::Tag4x1(), [&](TFEtiquetasComComposicao& f) {
        // Tags 1 and 4 are pure cotton, and tags 2 and 3 are 96/4 polyester–elastane.
        fibra(f, 0, composicao::Algodao, 100);
        fibra(f, 1, composicao::Poliester, 96);
        fibra(f, 1, composicao::Elastano, 4);
        fibra(f, 2, composicao::Poliester, 96);
        fibra(f, 2, composicao::Elastano, 4);
        fibra(f, 3, composicao::Algodao, 100);
        // Three modals in order: the cotton question (answered Não), the polyester–elastane
        // question (Sim), and the copies dialog (3). Each question comes once even though two tags
        // share each mix.
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(U("Não"));
        dialogos.expect().clickButton(U("Sim"));
        dialogos.expect().expectName(U("FQtdEtiqueta")).typeText(U("3")).clickButton(U("OK"));
        f.btnBtn_QtdEtOkClick();
        ASSERT_EQ(dialogos.shown().size(), 3);
        EXPECT_EQ(dialogos.shown().at(0).text, composicao::PerguntaAlgodao());
        EXPECT_EQ(dialogos.shown().at(0).windowTitle, U("Confirmar Modelo"));
        EXPECT_EQ(dialogos.shown().at(1).text, composicao::PerguntaPoliElastano());
    });
    // One recorded job per copy, all printing directly to Argox with no print dialog.
    ASSERT_EQ(loja->gravador().jobsPerCopy().size(), 3u);
    for (const report::RecordedJob& j : loja->gravador().jobsPerCopy()) {
        EXPECT_EQ(j.layoutName, U("frxRTag4x1semtamanho"));
        EXPECT_EQ(j.printerName, U("Argox"));
        EXPECT_EQ(j.kind, report::JobKind::Print);
        EXPECT_FALSE(j.showDialog);
    }
    const report::RecordedJob& j = jobs().front();
    EXPECT_EQ(textoImpresso(j, "MemoComposicao1"), U("100% ALGODÃO"));
    EXPECT_EQ(textoImpresso(j, "MemoComposicao2"), U("96% POLIÉSTER") + CRLF + U("4% ELASTANO"));
    // The issuer's CNPJ text is the same on the first and fourth tags.
    EXPECT_EQ(textoImpresso(j, "MemoCnpjCpf1"), textoImpresso(j, "MemoCnpjCpf4"));
    EXPECT_EQ(QFileInfo(figura(j, "Picture1")->pictureFile).fileName(), U("modo de lavagem algodao MOD2.png"));
    EXPECT_EQ(QFileInfo(figura(j, "Picture3")->pictureFile).fileName(), U("modo de lavagem poli-elastano-5.png"));
    // The copy count goes back to 0 after the job, so the next job cannot inherit 3.
    EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 0);
}

TEST_F(ComposicaoFormularioTest, EnterMovesToTheNextShareAndNoShareOrMixOver100Prints)
{
    abrir(modeloscomposicao::Tag4x1(), [&](TFEtiquetasComComposicao& f) {
        // The window must be active for key clicks and focus moves to land on the edits.
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.fibras[0][0]->setFocus();
        QTest::keyClicks(f.fibras[0][0], QStringLiteral("60"));
        // Return moves focus to the next share of the same tag.
        QTest::keyClick(f.fibras[0][0], Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), f.fibras[0][1]);
        QTest::keyClicks(f.fibras[0][1], QStringLiteral("40"));
        QTest::keyClick(f.fibras[0][1], Qt::Key_Return);
        EXPECT_EQ(f.fibras[0][0]->value().toCents(), 6000);
        EXPECT_EQ(f.fibras[0][1]->value().toCents(), 4000);

        // Said where it is typed: the focus comes back to the share, its value kept.
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(U("OK"));
        // 150 is out of range. Pressing Return raises the message and the typed value stays (15000
        // cents).
        QTest::keyClicks(f.fibras[0][2], QStringLiteral("150"));
        QTest::keyClick(f.fibras[0][2], Qt::Key_Return);
        ASSERT_TRUE(dialogos.waitDone());
        EXPECT_EQ(dialogos.last().text, U("O percentual de Elastano deve estar entre 0 e 100."));
        EXPECT_EQ(f.focusWidget(), f.fibras[0][2]); // the window's focus, once it is active again
        EXPECT_EQ(f.fibras[0][2]->value().toCents(), 15000);

        // And when printing, whatever way it got there; then a mix of more than the whole piece.
        fibra(f, 0, composicao::Elastano, 0);
        fibra(f, 1, composicao::Poliester, -10);
        dialogos.expect().clickButton(U("OK"));
        f.btnBtn_QtdEtOkClick();
        EXPECT_EQ(dialogos.last().text, U("Composição 2: o percentual de Poliéster deve estar entre 0 e 100."));
        fibra(f, 1, composicao::Poliester, 60);
        // Each share is within range, but 60 + 60 = 120 is over the whole piece, so tag 2 is
        // reported invalid.
        fibra(f, 1, composicao::Algodao, 60);
        dialogos.expect().clickButton(U("OK"));
        f.btnBtn_QtdEtOkClick();
        EXPECT_EQ(dialogos.last().text, U("Composição 2 Inválida!"));
    });
    abrir(modeloscomposicao::Tag33(), [&](TFEtiquetasComComposicao& f) {
        // 6040 fails the range check first. 70 + 40 = 110 then fails the sum.
        fibra(f, 0, composicao::Algodao, 6040);
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(U("OK"));
        f.btnBtn_QtdEtOkClick();
        EXPECT_EQ(dialogos.last().text, U("Composição 1: o percentual de Algodão deve estar entre 0 e 100."));
        fibra(f, 0, composicao::Algodao, 70);
        fibra(f, 0, composicao::Viscose, 40);
        dialogos.expect().clickButton(U("OK"));
        f.btnBtn_QtdEtOkClick();
        EXPECT_EQ(dialogos.last().text, U("Composição 1 Inválida!"));
    });
    // None of the refusals in either showing produced a job.
    EXPECT_TRUE(jobs().empty());
}

TEST_F(ComposicaoFormularioTest, NothingOfOneJobPrintsOnTheNext)
{
    // With the alternative issuer on, the layout name carries "EmitenteAlternativo" and the CNPJ
    // comes from cnpjcpfalternativo.
    loja->configurar(U("utilizaremitentealternativo"), true);
    loja->configurar(U("cnpjcpfalternativo"), U("12.345.678/0001-90"));
    abrir(modeloscomposicao::Tag4x1MOD2(), [&](TFEtiquetasComComposicao& f) {
        for (int n = 0; n < 4; ++n)
            fibra(f, n, composicao::Poliester, 100);
        ModalAnswerer dialogos;
        dialogos.expect().expectName(U("FQtdEtiqueta")).typeText(U("1")).clickButton(U("OK"));
        f.btnBtn_QtdEtOkClick();
        fibra(f, 1, composicao::Poliester, 70); // no MOD 2 mix: no text, no picture
        dialogos.expect().expectName(U("FQtdEtiqueta")).typeText(U("1")).clickButton(U("OK"));
        f.btnBtn_QtdEtOkClick();
    });
    ASSERT_EQ(jobs().size(), 2u);
    EXPECT_EQ(jobs()[0].layoutName, U("frxRTag4x1semtamanhoEmitenteAlternativoMOD2"));
    // The first job has tag 2's picture. The second, with 70% polyester, has neither picture nor
    // text, while tag 3 keeps its picture.
    EXPECT_TRUE(figura(jobs()[0], "Picture2")->hasPicture);
    EXPECT_FALSE(figura(jobs()[1], "Picture2")->hasPicture);
    EXPECT_EQ(textoImpresso(jobs()[1], "MemoComposicao2"), QString());
    EXPECT_TRUE(figura(jobs()[1], "Picture3")->hasPicture);
    // The printed CNPJ is prefixed with "CNPJ: ".
    EXPECT_EQ(textoImpresso(jobs()[1], "MemoCnpj1"), U("CNPJ: 12.345.678/0001-90"));
}

TEST_F(ComposicaoFormularioTest, MOD6RefusesABadSumThenPreviewsWithThePicturesChosen)
{
    const QString escolhida = pasta.filePath(U("modo de lavagem poliester.png"));
    // Replaces the file dialog so a care picture is "chosen" without user input; reset to nullptr
    // after the showing.
    TFSelecionaImagemEtiqueta::EscolherArquivo() = [&](QWidget*, const QString&) { return escolhida; };
    loja->configurar(U("rodapeetiquetas"), U("www.loja.com.br"));
    abrir(modeloscomposicao::Tag4x1MOD6(), [&](TFEtiquetasComComposicao& f) {
        // Tag 3 is left without shares, so it is the first tag to fail.
        fibra(f, 0, composicao::Algodao, 50);
        fibra(f, 0, composicao::Elastano, 50);
        fibra(f, 1, composicao::Poliester, 100);
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(U("OK"));
        f.btnBtn_QtdEtOkClick();
        EXPECT_EQ(dialogos.last().text, U("Composição 3 Inválida!"));
        EXPECT_EQ(f.composicao[1], CRLF + U("100% Poliéster ")); // tags before the failing one hold their texts
        // The message is already answered through the expectation above; waitDone only waits for
        // the modal to end.
        dialogos.waitDone();

        for (int i = 0; i < 5; ++i)
            f.fibras[2][i]->setValue(rtl::Currency::fromDouble(16.7)); // six lines: 5 x 16,7 + 16,5
        fibra(f, 2, composicao::Linho, 16.5);
        fibra(f, 3, composicao::Algodao, 100);
        QStringList titulos, composicoes;
        // The scripted picture dialog checks its layout, searches slot 0 with the replaced
        // chooser, copies, and clears slot 2. It then prints, so f.imagem[1] holds the chosen file
        // and f.imagem[2] is empty.
        dialogos.expect().expectName(U("FSelecionaImagemEtiqueta")).run([&](QWidget* d) {
            auto* s = static_cast<TFSelecionaImagemEtiqueta*>(d);
            for (int n = 0; n < 4; ++n) {
                titulos << s->grupos[n]->title();
                composicoes << s->composicoes[n]->text();
                // Every line of the composition shows inside its slot, clear of the frame, the path and the
                // slot under it; and the window holds every slot and its buttons.
                QLabel* texto = s->composicoes[n];
                EXPECT_TRUE(texto->isVisible());
                // A text with k line breaks has k + 1 lines, and the label must be tall enough for
                // all of them at the font's line spacing.
                const int linhas = int(texto->text().count(u'\n')) + 1;
                EXPECT_GE(texto->height(), linhas * texto->fontMetrics().lineSpacing()) << n;
                EXPECT_TRUE(s->grupos[n]->contentsRect().contains(texto->geometry())) << n;
                EXPECT_LE(texto->geometry().bottom(), s->edits[n]->y()) << n;
                EXPECT_LE(s->edits[n]->geometry().bottom(), s->grupos[n]->height()) << n;
                if (n > 0) {
                    // Slot groups are stacked top to bottom without overlapping.
                    EXPECT_LT(s->grupos[n - 1]->geometry().bottom(), s->grupos[n]->y()) << n;
                }
            }
            // The last group ends above the OK button, and the window is tall enough to show the
            // whole button.
            EXPECT_LT(s->grupos[3]->geometry().bottom(), s->btnBtn_QtdEtOk->mapTo(s, QPoint(0, 0)).y());
            EXPECT_GE(s->height(), s->btnBtn_QtdEtOk->mapTo(s, QPoint(0, 0)).y() + s->btnBtn_QtdEtOk->height());
            EXPECT_TRUE(s->edits[3]->isEnabled());
            s->Pesquisar(0);
            s->btnCopiarClick();
            s->Limpar(2);
        }).clickButton(U("Imprimir"));
        f.btnBtn_QtdEtOkClick();
        // The group title carries a space on each side.
        EXPECT_EQ(titulos.at(0), U(" Etiqueta 1 "));
        EXPECT_EQ(composicoes.at(0), U("50% ALGODÃO\n50% Elastano"));
        EXPECT_EQ(composicoes.at(1), U("100% Poliéster")); // its text begins with a line break
        EXPECT_EQ(composicoes.at(2).count(u'\n'), 5);     // six fibres, six lines
        EXPECT_EQ(f.imagem[1], escolhida);
        EXPECT_EQ(f.imagem[2], QString());
    });
    TFSelecionaImagemEtiqueta::EscolherArquivo() = nullptr;
    ASSERT_EQ(jobs().size(), 1u);
    const report::RecordedJob& j = jobs().front();
    EXPECT_EQ(j.kind, report::JobKind::Preview); // MOD 6 always previews
    EXPECT_EQ(j.layoutName, U("frxComposicao4x1"));
    EXPECT_EQ(figura(j, "Memo19"), nullptr); // no CNPJ configured: no caption
    EXPECT_EQ(textoImpresso(j, "MemoRodape4"), U("www.loja.com.br"));
    EXPECT_EQ(figura(j, "Picture4")->pictureFile, escolhida);
    EXPECT_FALSE(figura(j, "Picture3")->hasPicture);
    EXPECT_EQ(FSelecionaImagemEtiqueta, nullptr); // a fresh dialog each job
    // Six composition lines grow their box and move what is under it down, still on the page; one line does not.
    const QString f6texto = U("16,7% ALGODÃO ") + CRLF + U("16,7% Poliéster ") + CRLF + U("16,7% Elastano ") + CRLF +
                            U("16,7% Viscose ") + CRLF + U("16,7% Poliamida ") + CRLF + U("16,5% Linho ");
    // A one-line composition keeps its 6 mm box with the picture at 21 mm. Six lines grow box 3,
    // and its picture and size move below it while the footer still ends by 43 mm.
    const QRectF seis = figura(j, "MemoComposicao3")->rectMm, uma = figura(j, "MemoComposicao4")->rectMm;
    EXPECT_NEAR(uma.height(), 6.0, 0.01);
    EXPECT_NEAR(figura(j, "Picture4")->rectMm.top(), 21.0, 0.01);
    EXPECT_GT(seis.height(), 6.0);
    EXPECT_GE(figura(j, "Picture3")->rectMm.top(), seis.bottom() - 0.01);
    EXPECT_GE(figura(j, "MemoTamanho3")->rectMm.top(), figura(j, "Picture3")->rectMm.bottom() - 0.01);
    EXPECT_LE(figura(j, "MemoRodape3")->rectMm.bottom(), 43.0);
    EXPECT_EQ(textoImpresso(j, "MemoComposicao3"), f6texto); // nothing cut: every line kept
}

TEST_F(ComposicaoFormularioTest, CancelledDialogsAndUnreadablePicturesPrintNothing)
{
    abrir(modeloscomposicao::Tag33(), [&](TFEtiquetasComComposicao& f) {
        fibra(f, 0, composicao::Poliester, 60);
        ModalAnswerer dialogos;
        // The copies dialog closed by its window button, as "Cancelar", prints nothing (no count of an earlier
        // job).
        ContextoImpressao.QuantidadeImpressao = 5;
        // Closing the copies dialog by its window button counts as Cancelar, even though an
        // earlier count of 5 is in the context.
        dialogos.expect().expectName(U("FQtdEtiqueta")).close();
        dialogos.expect().clickButton(U("OK")); // "Cancelado com Sucesso"
        f.btnBtn_QtdEtOkClick();
        dialogos.waitDone();
        EXPECT_TRUE(jobs().empty());

        // A named logo that cannot be read stops the job with a message naming it.
        loja->configurar(U("imagemproduto"), pasta.filePath(U("sem-logo.png")));
        dialogos.expect().clickButton(U("OK"));
        f.btnBtn_QtdEtOkClick();
        dialogos.waitDone();
        EXPECT_TRUE(dialogos.last().text.contains(U("sem-logo.png"))) << qPrintable(dialogos.last().text);
        EXPECT_TRUE(jobs().empty());
    });
    // Called directly on the closed form with a model that has no composition tag; only a message
    // results.
    ContextoImpressao.ModeloImpressao = modeloscomposicao::Tag4x1MOD3();
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(U("OK"));
    ImprimirComposicao(*form, ContextoImpressao.ModeloImpressao);
    EXPECT_EQ(dialogos.last().text, U("Modelo sem etiqueta de composição definida!"));
    EXPECT_TRUE(jobs().empty());
}

// A care picture missing from the folder (a build that did not make them, a folder set wrong) stops the job
// saying which folder was searched and where another one is set; nothing prints.
TEST_F(ComposicaoFormularioTest, AMissingCarePictureSaysWhereItWasLookedForAndHowToSetTheFolder)
{
    QTemporaryDir vazia;
    // Runs once with an existing empty folder and once with a path that does not exist. Only the
    // second adds " (a pasta não existe)" to the message.
    for (const QString& procurada : {vazia.path(), vazia.filePath(U("nao-existe"))}) {
        SCOPED_TRACE(procurada.toStdString());
        DefinirPastaImagensComposicao(procurada);
        QString mensagem;
        abrir(modeloscomposicao::Tag33(), [&](TFEtiquetasComComposicao& f) {
            fibra(f, 0, composicao::Algodao, 100);
            ModalAnswerer dialogos;
            dialogos.expect().clickButton(U("OK"));
            f.btnBtn_QtdEtOkClick();
            dialogos.waitDone();
            mensagem = dialogos.last().text;
        });
        // %1 is Tag33's picture name, %2 the folder searched, %3 the missing-folder note, and %4
        // the settings file path.
        EXPECT_EQ(mensagem, U("Não foi possível carregar a imagem \"%1\": o arquivo não existe na pasta das imagens "
                              "de composição, \"%2\"%3. Coloque as imagens de cuidado (\"modo de lavagem ….png\") "
                              "nessa pasta, ou indique a pasta onde elas estão na linha "
                              "PastaImagensComposicao=<pasta> da seção [Etiqueta] do arquivo \"%4\".")
                                .arg(composicao::ImagemTag33(), procurada,
                                     procurada == vazia.path() ? QString() : U(" (a pasta não existe)"),
                                     CaminhoArquivoIni()));
        EXPECT_TRUE(jobs().empty());
    }
}

TEST_F(ComposicaoFormularioTest, CustomTagLayoutWithSizesAndFooterThroughTheDispatcher)
{
    // With sizes on and the custom 4x1 tag on, the dispatcher picks the frxRTag4x1Personalizada
    // layout.
    loja->configurar(U("etiqueta4x1comtamanho"), true);
    loja->configurar(U("utilizaretiqueta4x1personalizada"), true);
    loja->configurar(U("rodapeetiquetas"), U("TROCA EM 30 DIAS"));
    ContextoImpressao.TipoImpressaoAtual = VisualizarImpressao;
    ContextoImpressao.ModeloImpressao = modeloscomposicao::Tag4x1();
    ModalAnswerer dialogos;
    // The dispatcher shows the form modally. The first run fills one tag and prints a preview, and
    // the second closes the form so the dispatcher returns.
    dialogos.expect().expectName(U("FEtiquetasComComposicao")).run([&](QWidget*) {
        fibra(*form, 0, composicao::Poliamida, 100);
        form->edttamanho[0]->setText(U("GG"));
        form->btnBtn_QtdEtOkClick();
    }).run([](QWidget* d) { d->close(); });
    ImprimirEtiqueta(loja->janela(), 13);
    ASSERT_EQ(jobs().size(), 1u);
    const report::RecordedJob& j = jobs().front();
    EXPECT_EQ(j.kind, report::JobKind::Preview);
    // The preview setting gives a Preview job. Size, footer, composition text and care picture all
    // come from this single job.
    EXPECT_EQ(j.layoutName, U("frxRTag4x1Personalizada"));
    EXPECT_EQ(textoImpresso(j, "MemoTamanho1"), U("GG"));
    EXPECT_EQ(textoImpresso(j, "MemoRodape3"), U("TROCA EM 30 DIAS"));
    EXPECT_EQ(textoImpresso(j, "MemoComposicao1"), U("100% POLIAMIDA"));
    EXPECT_EQ(QFileInfo(figura(j, "Picture1")->pictureFile).fileName(), U("modo de lavagem poliamida.png"));
}

} // namespace
