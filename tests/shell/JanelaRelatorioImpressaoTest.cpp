// The print log on the real main window over a small shop: one row per logged job, an insert error told while
// the job goes on, and "Relatório" over a range with and without rows (the range is asked whatever the job's
// model; "Cancelar" shows nothing).
#include "dialogs/Tfdatahora.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <QLineEdit>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

// Converts a UTF-8 literal, so accented text such as "Relatório" or "Descrição" compares equal to
// the strings the window and report produce.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// Each test gets its own Loja. It also gets a city and an emitente whose trade name the report
// prints as its title; the second test checks MemoTitulo against "MERCADO BOM PRECO".
class JanelaRelatorioImpressaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja = std::make_unique<Loja>(QStringLiteral("shell_janela_relatorio"));
        // The city goes in first because the emitente row below points at codcidade 1.
        loja->conexao().execute(
            QStringLiteral("INSERT INTO cidade (codcidade, nomecidade, uf) VALUES (1, 'BETIM', 'MG')"));
        loja->conexao().execute(QStringLiteral("INSERT INTO emitente (razaosocial, nomefantasia, codcidade) "
                                               "VALUES ('MERCADO BOM PRECO LTDA', 'MERCADO BOM PRECO', 1)"));
    }

    TFImprimeEtiqueta& janela() { return loja->janela(); }
    // The jobs the shop's recorder has captured, in the order they ran; the helpers below read
    // only the last one.
    const std::vector<report::RecordedJob>& trabalhos() { return loja->gravador().jobs(); }
    QString texto(const char* objeto)
    {
        const report::RecordedObject* o = trabalhos().back().pages.back().find(L(objeto));
        return o ? o->text : QStringLiteral("<none>");
    }
    QStringList textos(const char* objeto)
    {
        // Gathers the object's texts over every page of the last job, in page order and then
        // object order, so a detail band repeated per row becomes one list.
        QStringList t;
        for (const report::RecordedPage& p : trabalhos().back().pages)
            for (const report::RecordedObject& o : p.objects)
                if (o.name == L(objeto))
                    t << o.text;
        return t;
    }
    // Answers the range with "Gravar", or "Cancelar" when `de` is null.
    void relatorio(const char* de, const char* ate)
    {
        // The answer is scripted before the click because the dialog is modal and opens inside
        // BitBtn11Click.
        ModalAnswerer dialogos;
        auto& resposta = dialogos.expect().expectName(QStringLiteral("fdatahora"));
        if (de)
            resposta
                .run([de, ate](QWidget* w) {
                    w->findChild<QLineEdit*>(L("MaskEdit1"))->setText(L(de));
                    w->findChild<QLineEdit*>(L("MaskEdit2"))->setText(L(ate));
                })
                .clickButton(L("Gravar"));
        else
            resposta.clickButton(L("Cancelar"));
        // Opens the date-range dialog, which the scripted answer fills and closes.
        janela().BitBtn11Click();
        // Fails when the scripted answer was never used, that is, when no fdatahora dialog
        // appeared. As an ASSERT in a helper, it ends only this helper; the calling test goes on.
        ASSERT_TRUE(dialogos.done());
    }

    std::unique_ptr<Loja> loja;
};

// Two logged prints must give two rows in insertion order. The first row keeps its quantity of
// 1.25, its time to the second (09:15:30) and its product.
TEST_F(JanelaRelatorioImpressaoTest, EachCallAppendsOneRowAndAnErrorLetsTheJobGoOn)
{
    janela().relatorioimprssao(1.25, lojateste::CodSemBarras, QDateTime(QDate(2024, 3, 1), QTime(9, 15, 30)));
    janela().relatorioimprssao(0.5, lojateste::CodCafe, QDateTime(QDate(2024, 3, 1), QTime(17, 0)));
    db::Query q(&loja->conexao());
    q.setSql(QStringLiteral("select quantidade, dataimpressao, codproduto from relimpressaoetiqueta "
                            "order by codrelimpressaoetiqueta"));
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("quantidade")).asFloat(), 1.25);
    EXPECT_EQ(q.fieldByName(QStringLiteral("dataimpressao")).asDateTime(),
              QDateTime(QDate(2024, 3, 1), QTime(9, 15, 30)));
    EXPECT_EQ(q.fieldByName(QStringLiteral("codproduto")).asInteger(), lojateste::CodSemBarras);

    // With the table renamed, the next insert fails. The error is shown in one dialog, answered
    // "OK", and the call still returns normally.
    loja->conexao().execute(QStringLiteral("ALTER TABLE relimpressaoetiqueta RENAME TO relimpressaoetiqueta_velha"));
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("OK"));
    janela().relatorioimprssao(2, lojateste::CodCafe, QDateTime::currentDateTime()); // returns: the job goes on
    ASSERT_TRUE(dialogos.done());
    // The message must name the table, so the user can tell which insert failed.
    EXPECT_TRUE(dialogos.shown().at(0).text.contains(QStringLiteral("relimpressaoetiqueta")))
        << dialogos.shown().at(0).text.toStdString();
}

TEST_F(JanelaRelatorioImpressaoTest, ReportOverARangeWithAndWithoutRows)
{
    // Two rows fall on 1 March at 08:00 and 18:00, and one on 2 March. The range below takes the
    // first two: 1.25 + 2.5 gives MemoSomaPeso 3,750, and MemoContaItens gives 2.
    janela().relatorioimprssao(1.25, lojateste::CodSemBarras, QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    janela().relatorioimprssao(2.5, lojateste::CodSemBarras, QDateTime(QDate(2024, 3, 1), QTime(18, 0)));
    janela().relatorioimprssao(9, lojateste::CodCafe, QDateTime(QDate(2024, 3, 2), QTime(8, 0)));
    // The job's model asks only a packing date in this dialog; the report asks the range anyway.
    ContextoImpressao.ModeloImpressao = L("3cm Largura x 2cm Altura = 3 Etiquetas MOD Açougue");

    // Both ends equal a row's time exactly, so both rows are counted only if the range is
    // inclusive.
    relatorio("01/03/2024 08:00:00", "01/03/2024 18:00:00"); // both ends inclusive
    ASSERT_EQ(trabalhos().size(), 1u);
    EXPECT_EQ(trabalhos()[0].kind, report::JobKind::Preview);
    EXPECT_EQ(trabalhos()[0].layoutName, QStringLiteral("frxRelEtiqueta"));
    EXPECT_EQ(trabalhos()[0].title, L("Relatório de Impressão")); // not the model of the job under way
    // The report is an A4 preview, whatever label size the current model has.
    EXPECT_EQ(trabalhos()[0].pages.front().sizeMm, QSizeF(210, 297));
    EXPECT_EQ(texto("MemoTitulo"), QStringLiteral("MERCADO BOM PRECO"));
    EXPECT_EQ(texto("MemoMovimento"), L("Movimento dia: 01/03/2024 08:00:00 Até 01/03/2024 18:00:00"));
    EXPECT_EQ(textos("MemoDescricao"), QStringList({"PAO FRANCES KG", "PAO FRANCES KG"}));
    EXPECT_EQ(textos("MemoUnidade"), QStringList({"KG", "KG"}));
    // Quantities print with a decimal comma and three decimals: 1.25 shows as "1,250".
    EXPECT_EQ(textos("MemoQuantidade"), QStringList({"1,250", "2,500"}));
    EXPECT_EQ(texto("MemoSomaPeso"), QStringLiteral("3,750"));
    EXPECT_EQ(texto("MemoContaItens"), QStringLiteral("2"));
    // Running the report must leave the job's model as it was.
    EXPECT_EQ(ContextoImpressao.ModeloImpressao, L("3cm Largura x 2cm Altura = 3 Etiquetas MOD Açougue"));
    // The window keeps the range's end as entered in the dialog.
    EXPECT_EQ(janela().datahorafinal, QDateTime(QDate(2024, 3, 1), QTime(18, 0)));

    // A range with no rows still draws the column header. There are no detail lines, and the
    // totals read zero.
    relatorio("05/03/2024 00:00:00", "06/03/2024 00:00:00");
    ASSERT_EQ(trabalhos().size(), 2u);
    EXPECT_EQ(texto("MemoCabDescricao"), L("Descrição"));
    EXPECT_TRUE(textos("MemoDescricao").isEmpty());
    EXPECT_EQ(texto("MemoSomaPeso"), QStringLiteral("0,000"));
    EXPECT_EQ(texto("MemoContaItens"), QStringLiteral("0"));

    // With "Cancelar", no job is added and the dialog's global is back to null.
    relatorio(nullptr, nullptr);
    EXPECT_EQ(trabalhos().size(), 2u);
    EXPECT_EQ(fdatahora, nullptr);
}

} // namespace
