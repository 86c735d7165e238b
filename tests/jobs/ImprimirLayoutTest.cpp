// The label print routine of the self-printing forms: the model check and its question, preview or the copies
// on the configured printer (alike ones as one job), the printer rules, and a failure turned into the form's
// message.
#include "jobs/ImprimirLayout.h"
#include "platform/report/Layout.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFConfiguracao.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>
#include <QLineEdit>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

const QString modeloExigido = QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta");

class ImprimirLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja = std::make_unique<Loja>(QStringLiteral("jobs_imprimirlayout"));
        loja->configurar(QStringLiteral("modelo"), modeloExigido);
        loja->configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
        loja->configurar(QStringLiteral("selecaoimpressora"), QStringLiteral("Termica-Balcao"));
        auto* form = new TFConfiguracao(&loja->janela());
        form->setListaImpressoras([] { return QStringList{QStringLiteral("Termica-Balcao")}; });
        vcl::bindFormVariable(FConfiguracao, form);
        // A layout object of its own, so the printer stored in it is the file's.
        layout = report::Layout::fromFile(QStringLiteral(":/layouts/TFImprimeEtiqueta/frx65x1.json"));
        ASSERT_TRUE(loja->irPara(lojateste::CodAlternativo));
    }
    void TearDown() override
    {
        layout.reset();
        vcl::freeForm(FConfiguracao);
        loja.reset();
    }

    OpcoesImprimirLayout avulsa() const
    {
        OpcoesImprimirLayout o;
        o.origem = OrigemConfiguracao::Principal;
        o.modeloExigido = modeloExigido;
        o.dialogoNaVisualizacao = true;
        o.definirImpressora = DefinirImpressora::SeInformada;
        return o;
    }
    const std::vector<report::RecordedJob>& trabalhos() { return loja->gravador().jobs(); }

    std::unique_ptr<Loja> loja;
    std::unique_ptr<report::Layout> layout;
};

} // namespace

TEST_F(ImprimirLayoutTest, PrintsTheCopiesOnTheConfiguredPrinterWithoutAnyDialog)
{
    // A per-copy hook that leaves the label as it is: the copies are one job of three. One that numbers the
    // copies on the label: a job each, in order.
    for (const bool numerar : {false, true}) {
        SCOPED_TRACE(numerar ? "numbered" : "alike");
        loja->gravador().clear();
        OpcoesImprimirLayout o = avulsa();
        QStringList vistos;
        o.antesDeCadaCopia = [&](int copia, int total) {
            vistos << QStringLiteral("%1/%2").arg(copia).arg(total);
            if (numerar)
                layout->object(QStringLiteral("MemoCodigo")).setText(vistos.last());
        };
        o.limparPesquisa = true;
        loja->janela().Edit4->setText(QStringLiteral("SABONETE"));
        ModalAnswerer dialogos;
        dialogos.expect()
            .expectName(QStringLiteral("FQtdEtiqueta"))
            .typeText(QStringLiteral("3"))
            .clickButton(QStringLiteral("OK"));
        EXPECT_EQ(ImprimirLayout(*layout, o), 3);
        EXPECT_EQ(vistos, (QStringList{"1/3", "2/3", "3/3"}));
        ASSERT_EQ(trabalhos().size(), numerar ? 3u : 1u);
        QStringList contadores;
        for (const report::RecordedJob& job : trabalhos()) {
            EXPECT_EQ(job.kind, report::JobKind::Print);
            EXPECT_EQ(job.copies, numerar ? 1 : 3);
            EXPECT_EQ(job.printerName, QStringLiteral("Termica-Balcao"));
            EXPECT_FALSE(job.showDialog);
            // A product name with an apostrophe prints as it stands.
            EXPECT_EQ(job.pages.front().find(QStringLiteral("MemoDescricao"))->text, QStringLiteral("SABONETE D'ERVA"));
            contadores << job.pages.front().find(QStringLiteral("MemoCodigo"))->text;
        }
        EXPECT_EQ(contadores, numerar ? vistos : QStringList{QStringLiteral("Cód.: 104")});
        EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 0);
        EXPECT_TRUE(loja->janela().Edit4->text().isEmpty());
    }
}

TEST_F(ImprimirLayoutTest, AModelNotConfiguredIsRefusedWithTheQuestion)
{
    // One blank less before "Altura".
    loja->configurar(QStringLiteral("modelo"), QStringLiteral("10cm Largura x 3cm Altura = 1 Etiqueta"));
    bool preenchido = false;
    OpcoesImprimirLayout o = avulsa();
    o.preencher = [&](report::Layout&) { preenchido = true; };
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("Não"));
        dialogos.expect().clickButton(QStringLiteral("OK"));
        EXPECT_EQ(ImprimirLayout(*layout, o), 0);
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(0).text,
                  QStringLiteral("Impressora não configurada para o modelo 10cm Largura x 3cm  Altura = 1 Etiqueta.") +
                      QChar(13) + QStringLiteral("Deseja configurar agora?"));
        EXPECT_EQ(dialogos.shown().at(0).windowTitle, QStringLiteral("Confirmação"));
        EXPECT_EQ(dialogos.shown().at(1).text, QStringLiteral("Impressão cancelada!"));
    }
    EXPECT_TRUE(preenchido); // filled before the check
    {
        // Yes opens the settings form; the job ends when it closes, even with the model put right there.
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("Sim"));
        dialogos.expect()
            .expectName(QStringLiteral("FConfiguracao"))
            .run([this](QWidget*) { loja->configurar(QStringLiteral("modelo"), modeloExigido); })
            .close();
        dialogos.expect().clickButton(QStringLiteral("OK")); // closed as "Cancelar": "Cancelado com Sucesso"
        EXPECT_EQ(ImprimirLayout(*layout, o), 0);
        EXPECT_TRUE(dialogos.done());
    }
    EXPECT_TRUE(trabalhos().empty());
}

TEST_F(ImprimirLayoutTest, ModeTestsAndPreview)
{
    struct Caso {
        QString tipo;
        TesteModo teste;
        bool previa;
    };
    const Caso casos[] = {
        {VisualizarImpressao, TesteModo::DiretaOuVisualiza, true},
        {QString(), TesteModo::DiretaSenaoVisualiza, true},
        {QString(), TesteModo::DiretaOuVisualiza, false},
        {QStringLiteral("Outra Coisa"), TesteModo::DiretaOuVisualiza, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tipo.toStdString());
        loja->gravador().clear();
        loja->configurar(QStringLiteral("tipoimpressao"), caso.tipo);
        OpcoesImprimirLayout o = avulsa();
        o.testeModo = caso.teste;
        // A preview asks for no copies; a mode that is neither of the two says why nothing printed.
        const bool avisa = !caso.previa && caso.tipo != ImpressaoDireta;
        ModalAnswerer dialogos;
        if (avisa)
            dialogos.expect().clickButton(QStringLiteral("OK"));
        ImprimirLayout(*layout, o);
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().size(), avisa ? 1 : 0);
        ASSERT_EQ(trabalhos().size(), caso.previa ? 1u : 0u);
        if (caso.previa) {
            EXPECT_EQ(trabalhos().front().kind, report::JobKind::Preview);
            EXPECT_TRUE(trabalhos().front().showDialog);
        }
    }
}

TEST_F(ImprimirLayoutTest, CopiesSourcesAndPrinterRules)
{
    layout->printOptions().printerName = QStringLiteral("Padrão");
    loja->configurar(QStringLiteral("selecaoimpressora"), QString());
    OpcoesImprimirLayout o = avulsa();
    // Single printing: no dialog, one copy; the stored printer stays when none is configured.
    loja->configurar(QStringLiteral("impressaounica"), true);
    o.origemCopias = OrigemCopias::DialogoSalvoUnica;
    {
        ModalAnswerer nenhum;
        EXPECT_EQ(ImprimirLayout(*layout, o), 1);
    }
    ASSERT_EQ(trabalhos().size(), 1u);
    EXPECT_EQ(trabalhos().back().printerName, QStringLiteral("Padrão"));

    // The form's own counter and its data; a count below 1 prints nothing.
    o.origemCopias = OrigemCopias::Dados;
    for (int n : {0, -4})
        EXPECT_EQ((o.copiasDados = n, ImprimirLayout(*layout, o)), 0);
    o.copiasDados = 2;
    o.modoCopias = ModoCopias::CopiasDoLayout;
    EXPECT_EQ(ImprimirLayout(*layout, o), 2);
    ASSERT_EQ(trabalhos().size(), 2u);
    EXPECT_EQ(trabalhos().back().copies, 2);
}

TEST_F(ImprimirLayoutTest, EscapeOrTheCloseBoxOnTheCopiesQuestionPrintsNothing)
{
    loja->configurar(QStringLiteral("impressaounica"), false);
    OpcoesImprimirLayout o = avulsa();
    o.origemCopias = OrigemCopias::Dialogo;
    {
        ModalAnswerer dialogos;
        dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).typeText(QStringLiteral("3")).clickButton(QStringLiteral("OK"));
        EXPECT_EQ(ImprimirLayout(*layout, o), 3);
    }
    ASSERT_EQ(trabalhos().size(), 1u);
    // The count of the job before must not print again when the question is dismissed.
    for (const bool fecharJanela : {false, true}) {
        ContextoImpressao.QuantidadeImpressao = 3;
        ModalAnswerer dialogos;
        if (fecharJanela)
            dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).close();
        else
            dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).pressKey(Qt::Key_Escape);
        dialogos.expect().clickButton(QStringLiteral("OK")); // as "Cancelar": "Cancelado com Sucesso"
        EXPECT_EQ(ImprimirLayout(*layout, o), 0);
        EXPECT_TRUE(dialogos.done());
    }
    EXPECT_EQ(trabalhos().size(), 1u);
}

TEST_F(ImprimirLayoutTest, AFailureBecomesTheFormsMessage)
{
    OpcoesImprimirLayout o = avulsa();
    o.erroDeImpressao = true;
    o.preencher = [](report::Layout& l) { l.object(QStringLiteral("Picture1")); }; // no such object
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("OK"));
    EXPECT_EQ(ImprimirLayout(*layout, o), 0);
    EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Erro ao tentar imprimir etiqueta!"));
    EXPECT_TRUE(trabalhos().empty());
    // A caller that must know (the mobile queue) learns the job failed although nothing was raised.
    EXPECT_EQ(ContextoImpressao.falhaImpressao, QStringLiteral("Erro ao tentar imprimir etiqueta!"));

    o.erroDeImpressao = false;
    EXPECT_ANY_THROW(ImprimirLayout(*layout, o));
}
