// Customer address labels on real widgets over a small shop: the searches and ordering of the list, the
// layout chosen by the settings row's model, the shipping label's volume texts per copy with the shop's logo,
// single printing, preview, and the main window's "Cliente" (a fresh form per opening).
#include "jobs/TFEtiquetaCliente.h"
#include "platform/db/Query.h"
#include "platform/vcl/Forms.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

// Setting values for "modelo": Mod1 selects the small frxR6x31Etiqueta label in
// TheModelChoosesTheLabel, and Mod2 selects the shipping label frxREtiqueta6x9MOD2, which carries
// volume texts and the logo.
const QString Mod1 = QStringLiteral("6cm Largura x 3cm Altura = 1 Etiqueta MOD1");
const QString Mod2 = QStringLiteral("6cm Largura x 9cm Altura = 1 Etiqueta MOD2");

// Each test gets its own shop database named "jobs_cliente" with three cities, three customers and
// one issuer, set to direct printing on "Zebra-Expedicao", plus a 30x30 blue PNG in a temporary
// folder to serve as the logo.
class EtiquetaClienteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja = std::make_unique<Loja>(QStringLiteral("jobs_cliente"));
        loja->conexao().execute(QStringLiteral(
            "INSERT INTO cidade (codcidade, nomecidade, uf) VALUES (1, 'GOIANIA', 'GO'), (2, 'ANAPOLIS', 'GO'), "
            "(3, 'CAMPINAS', 'SP')"));
        // The codes go in as 7, 3, 5, with 7 in GOIANIA, 3 in ANAPOLIS and 5 in CAMPINAS; the
        // search and city-ordering checks depend on exactly these pairs.
        loja->conexao().execute(QStringLiteral(
            "INSERT INTO cliente (codcliente, razaosocialnome, logradouro, numero, complemento, bairro, cep, codcidade) "
            "VALUES (7, 'MERCADO BOA VISTA', 'RUA 10', '100', 'SALA 2', 'CENTRO', '74000-000', 1), "
            "(3, 'ADEGA DO ZE', 'AV. BRASIL', '5', '', 'JUNDIAI', '75000-000', 2), "
            "(5, 'ZULMIRA ALVES', 'RUA DAS FLORES', '9', 'CASA', 'CAMBUI', '13000-000', 3)"));
        loja->conexao().execute(QStringLiteral(
            "INSERT INTO emitente (razaosocial, logradouro, numero, bairro, cep, codcidade) "
            "VALUES ('EMPORIO SAO JOSE LTDA', 'RUA 1', '1', 'SETOR OESTE', '74100-000', 1)"));
        // These settings are in place before any form opens; the shipping test checks that every
        // job goes to "Zebra-Expedicao" with showDialog false.
        loja->configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
        loja->configurar(QStringLiteral("selecaoimpressora"), QStringLiteral("Zebra-Expedicao"));
        // A failed temporary folder or image save stops setup, so the logo checks never run
        // against a file that is not there.
        ASSERT_TRUE(pasta.isValid());
        logo = pasta.filePath(QStringLiteral("logo.png"));
        QImage figura(30, 30, QImage::Format_RGB32);
        figura.fill(Qt::blue);
        ASSERT_TRUE(figura.save(logo));
    }
    void TearDown() override
    {
        // The form was given a pointer to the Loja's connection, so it is freed while that
        // connection still exists, before loja is reset.
        vcl::freeForm(FEtiquetaCliente);
        loja.reset();
    }
    TFEtiquetaCliente& abrir()
    {
        // Any previous form is freed first, so every call builds a fresh form that reads the
        // settings current at that moment; TheModelChoosesTheLabel relies on this after changing
        // "modelo" and "tipoimpressao" in each case.
        vcl::freeForm(FEtiquetaCliente);
        vcl::bindFormVariable(FEtiquetaCliente, new TFEtiquetaCliente(nullptr, &loja->contexto().ZConnection1));
        FEtiquetaCliente->show();
        return *FEtiquetaCliente;
    }
    // Searches are checked by where the list's cursor lands, read as the current record's
    // codcliente, not by how many rows remain.
    qint64 atual() { return FEtiquetaCliente->QClienteEtiqueta->fieldByName(QStringLiteral("codcliente")).asInteger(); }
    const std::vector<report::RecordedJob>& trabalhos() { return loja->gravador().jobs(); }
    // Returns an empty string when the first page has no object of that name, so a missing object
    // fails the comparison instead of dereferencing null.
    QString texto(const report::RecordedJob& j, const char* nome)
    {
        const report::RecordedObject* o = j.pages.front().find(QLatin1String(nome));
        return o ? o->text : QString();
    }

    std::unique_ptr<Loja> loja;
    QTemporaryDir pasta;
    QString logo;
};

} // namespace

TEST_F(EtiquetaClienteTest, SearchesAndOrdering)
{
    TFEtiquetaCliente& f = abrir();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Lista de Clientes"));
    EXPECT_EQ(f.QClienteEtiqueta->recordCount(), 3);
    // Whatever row the list opens on; typing a code of 0 must leave the cursor there.
    const qint64 primeiro = atual();
    QTest::keyClicks(f.EditCodCliente, QStringLiteral("0"));
    EXPECT_EQ(atual(), primeiro); // 0 does not move
    f.EditCodCliente->clear();
    // The edit drops the non-digit "x", keeping "5", and the list moves to customer 5.
    QTest::keyClicks(f.EditCodCliente, QStringLiteral("5x"));
    EXPECT_EQ(f.EditCodCliente->text(), QStringLiteral("5"));
    EXPECT_EQ(atual(), 5);
    // Lower-case "mer" reaches MERCADO BOA VISTA (code 7), so the name search ignores case.
    QTest::keyClicks(f.EditRazaosocialnome, QStringLiteral("mer"));
    EXPECT_EQ(atual(), 7);
    QTest::keyClicks(f.EditRazaosocialnome, QStringLiteral("x"));
    EXPECT_EQ(atual(), 7); // no match: the row stays
    f.RadioGroup1->button(2)->click(); // by city
    f.QClienteEtiqueta->first();
    // After ordering by city and calling first(), the cursor is on customer 3, the only one in
    // ANAPOLIS.
    EXPECT_EQ(atual(), 3); // ANAPOLIS
    f.BitBtn8->click();
    EXPECT_EQ(atual(), 7); // CAMPINAS < GOIANIA: the last is the one in GOIANIA
}

TEST_F(EtiquetaClienteTest, ShippingLabelCountsItsVolumesWithTheShopsLogo)
{
    // With Mod2 and a logo set, answering 3 in the copies dialog must give three one-page jobs
    // numbered "1 de 3" to "3 de 3".
    loja->configurar(QStringLiteral("modelo"), Mod2);
    loja->configurar(QStringLiteral("imagemproduto"), logo);
    TFEtiquetaCliente& f = abrir();
    f.EditCodCliente->setText(QStringLiteral("3"));
    {
        ModalAnswerer dialogos;
        // The answerer expects the FQtdEtiqueta dialog, types 3 and presses OK; its scope ends
        // right after the click, so these expectations apply only to this print.
        dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).typeText(QStringLiteral("3")).clickButton(QStringLiteral("OK"));
        f.BitBtn2->click();
    }
    ASSERT_EQ(trabalhos().size(), 3u);
    QStringList volumes;
    for (const report::RecordedJob& j : trabalhos()) {
        EXPECT_EQ(j.layoutName, QStringLiteral("frxREtiqueta6x9MOD2"));
        EXPECT_EQ(j.printerName, QStringLiteral("Zebra-Expedicao"));
        EXPECT_FALSE(j.showDialog);
        volumes << texto(j, "MemoVolume");
        EXPECT_EQ(texto(j, "MemoCliente"), QStringLiteral("Cliente: ADEGA DO ZE"));
        EXPECT_EQ(texto(j, "MemoClienteCidade"), QStringLiteral("ANAPOLIS / GO"));
        EXPECT_EQ(texto(j, "MemoEmitente"), QStringLiteral("EMPORIO SAO JOSE LTDA"));
        bool comLogo = false;
        // The logo counts only as an item named Picture1 whose picture is not null.
        for (const report::PreparedItem& it : j.report->pages.front().items)
            comLogo = comLogo || (it.name == QStringLiteral("Picture1") && !it.picture.isNull());
        EXPECT_TRUE(comLogo);
    }
    EXPECT_EQ(volumes, (QStringList{"1 de 3", "2 de 3", "3 de 3"}));
    // The copies count is back to 0 after printing, as it is on a freshly opened form.
    EXPECT_EQ(f.Qtd_imprime, 0);

    // Single printing: no dialog, one label "1 de 1"; preview: "1 de 1" and no count; no logo configured: none.
    loja->gravador().clear();
    // With single printing on, no copies dialog may appear, because the answerer "nenhum" expects
    // none. The preview that follows, with single printing off, also asks nothing and still labels
    // "1 de 1".
    loja->configurar(QStringLiteral("impressaounica"), true);
    loja->configurar(QStringLiteral("imagemproduto"), QString());
    {
        ModalAnswerer nenhum;
        f.BitBtn2->click();
        loja->configurar(QStringLiteral("tipoimpressao"), VisualizarImpressao);
        loja->configurar(QStringLiteral("impressaounica"), false);
        f.BitBtn2->click();
    }
    ASSERT_EQ(trabalhos().size(), 2u);
    EXPECT_EQ(trabalhos()[0].kind, report::JobKind::Print);
    EXPECT_EQ(trabalhos()[1].kind, report::JobKind::Preview);
    EXPECT_TRUE(trabalhos()[1].showDialog);
    for (const report::RecordedJob& j : trabalhos()) {
        EXPECT_EQ(texto(j, "MemoVolume"), QStringLiteral("1 de 1"));
        for (const report::PreparedItem& it : j.report->pages.front().items)
            EXPECT_FALSE(it.name == QStringLiteral("Picture1") && !it.picture.isNull());
    }
    // A copies dialog cancelled prints nothing.
    loja->gravador().clear();
    loja->configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
    ModalAnswerer cancelar;
    // Cancelar answers the copies dialog and OK closes the message that follows; no job may be
    // recorded.
    cancelar.expect().clickButton(QStringLiteral("Cancelar"));
    cancelar.expect().clickButton(QStringLiteral("OK"));
    f.BitBtn2->click();
    EXPECT_TRUE(trabalhos().empty());
}

TEST_F(EtiquetaClienteTest, TheModelChoosesTheLabel)
{
    // Each case gives a model and mode and the layout, job kind and title expected for them. The
    // title is the model text, " - ", then the customer's name.
    const struct {
        QString modelo;
        QString tipo;
        QString layout;
        report::JobKind kind;
        QString titulo; // the label that prints, then whose label it is
    } casos[] = {
        {Mod1, ImpressaoDireta, QStringLiteral("frxR6x31Etiqueta"), report::JobKind::Print,
         QStringLiteral("6cm Largura x 3cm Altura = 1 Etiqueta MOD1 - MERCADO BOA VISTA")},
        {Mod1, VisualizarImpressao, QStringLiteral("frxR6x31Etiqueta"), report::JobKind::Preview,
         QStringLiteral("6cm Largura x 3cm Altura = 1 Etiqueta MOD1 - MERCADO BOA VISTA")},
        // A shelf model set for the products: the plain customer label, not named after that model.
        {QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta"), ImpressaoDireta,
         QStringLiteral("frxREtiquetaCliente"), report::JobKind::Preview,
         QStringLiteral("Etiqueta de Cliente - MERCADO BOA VISTA")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo.toStdString());
        // The recorder is cleared and a new form is opened for each case, so trabalhos() holds
        // only this case's single job.
        loja->gravador().clear();
        loja->configurar(QStringLiteral("modelo"), c.modelo);
        loja->configurar(QStringLiteral("tipoimpressao"), c.tipo);
        TFEtiquetaCliente& f = abrir();
        f.EditCodCliente->setText(QStringLiteral("7"));
        ModalAnswerer nenhum;
        f.BitBtn2->click();
        ASSERT_EQ(trabalhos().size(), 1u);
        const report::RecordedJob& j = trabalhos().front();
        EXPECT_EQ(j.layoutName, c.layout);
        EXPECT_EQ(j.kind, c.kind);
        EXPECT_EQ(j.title, c.titulo);
        EXPECT_EQ(texto(j, "MemoNome"), QStringLiteral("MERCADO BOA VISTA"));
        // The address joins logradouro, numero and complemento of customer 7 as "RUA 10, 100 SALA
        // 2".
        EXPECT_EQ(texto(j, "MemoEndereco"), QStringLiteral("RUA 10, 100 SALA 2"));
        EXPECT_EQ(texto(j, "MemoCep"), QStringLiteral("CEP: 74000-000"));
    }
    // A mode that is neither prints nothing and says why; an empty list says so.
    loja->gravador().clear();
    loja->configurar(QStringLiteral("modelo"), Mod1);
    // "Outra" is neither ImpressaoDireta nor VisualizarImpressao.
    loja->configurar(QStringLiteral("tipoimpressao"), QStringLiteral("Outra"));
    {
        ModalAnswerer aviso;
        aviso.expect().clickButton(QStringLiteral("OK"));
        // This is the form left by the last loop case, reached through the global variable.
        FEtiquetaCliente->BitBtn2->click();
        ASSERT_TRUE(aviso.done());
        EXPECT_TRUE(aviso.shown().at(0).text.startsWith(QStringLiteral("Nenhuma etiqueta foi impressa")));
    }
    // With every customer deleted, a freshly opened form has an empty list; printing only shows a
    // message.
    loja->conexao().execute(QStringLiteral("DELETE FROM cliente"));
    TFEtiquetaCliente& vazio = abrir();
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("OK"));
    vazio.BitBtn2->click();
    EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Não há clientes para serem impressos!"));
    EXPECT_TRUE(trabalhos().empty());
}

TEST_F(EtiquetaClienteTest, ClienteOpensAFreshFormEachTime)
{
    std::vector<QWidget*> vistos;
    for (int vez = 0; vez < 2; ++vez) {
        ModalAnswerer dialogos;
        // The answerer runs this when the form is shown modally: it records the widget, checks
        // that the copies count starts at 0 and closes the form through btSair.
        dialogos.expect().expectName(QStringLiteral("FEtiquetaCliente")).run([&](QWidget* w) {
            vistos.push_back(w);
            auto* f = static_cast<TFEtiquetaCliente*>(w);
            EXPECT_EQ(f->Qtd_imprime, 0);
            f->btSair->click();
        });
        loja->janela().BitBtn8Click();
        EXPECT_TRUE(dialogos.done());
        // After the modal run the global is null again, so each opening from the main window
        // builds a new form and frees it.
        EXPECT_EQ(FEtiquetaCliente, nullptr);
    }
    // Only the count of visits is checked; the pointers themselves are not compared.
    ASSERT_EQ(vistos.size(), 2u);
}
