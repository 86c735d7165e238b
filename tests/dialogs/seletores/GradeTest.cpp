// The two grade pickers of the clothing labels on real widgets over a small shop with size grids: what each
// slot offers for a product with and without a grid and for an unknown code, what OK hands to the main
// window, what a kept choice is worth at the next show, and Cancel and the close button.
#include "controls/TDBLookupComboBoxC.h"
#include "dialogs/LookupProduto.h"
#include "dialogs/TFProdutos3x1Grade.h"
#include "dialogs/TFProdutosEtiqueta3x1Grade.h"
#include "platform/db/Query.h"
#include "tests/dialogs/seletores/SeletoresTestes.h"
#include "tests/support/Modal.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using lojateste::Loja;
using testsupport::ModalAnswerer;
using namespace seletoresteste;

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

QStringList itens(const QComboBox* combo)
{
    QStringList r;
    for (int i = 0; i < combo->count(); ++i)
        r << combo->itemText(i);
    return r;
}

// Chooses a row of a size, grade or colour lookup as a click in its list does.
void EscolherVariante(TDBLookupComboBoxC* lookup, int linha)
{
    ASSERT_LT(linha, lookup->count());
    lookup->setCurrentIndex(linha);
    emit lookup->activated(linha);
}

// A field of the row a main-window query stands on; null when it has no row.
QVariant campo(const db::Query* q, const char* nome)
{
    return q->isActive() && !q->isEmpty() ? q->fieldByName(QLatin1String(nome)).value() : QVariant();
}

// The shirt has a grid of five variants (one without a size of the shop's size table), the blouse one; coffee
// has none.
class GradeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!testsupport::postgresServer())
            return;
        loja = CriarLoja(QStringLiteral("dialogs_grade"));
        db::Connection& c = loja->conexao();
        c.execute(QStringLiteral("UPDATE produto SET tipo = 'Grade' WHERE codproduto IN (105, 106)"));
        c.execute(QStringLiteral("INSERT INTO tamanhos (codtamanho, descricao, sequenciamanual) VALUES "
                                 "(1, 'P', 1), (2, 'M', 2), (3, 'G', 3)"));
        c.execute(QStringLiteral(
            "INSERT INTO grade (codgrade, codproduto, nomegrade, codtamanho, codcor, cor, codigobarra) VALUES "
            "(20, 105, 'G', 3, 1, 'AZUL', '2000000000206'), (21, 105, 'P', 1, 1, 'AZUL', ''), "
            "(22, 105, 'P', 1, 2, 'VERDE', NULL), (23, 105, 'M', 2, 2, 'VERDE', NULL), "
            "(24, 105, 'XG', NULL, 1, 'AZUL', NULL), (30, 106, 'M', 2, 3, 'PRETO', NULL)"));
    }
    static void TearDownTestSuite()
    {
        delete loja;
        loja = nullptr;
    }
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        for (const char* c : {"pesquisarprodutoporcodigobarra", "utilizarpesquisacodalternativoa"})
            loja->configurar(QLatin1String(c), false);
    }
    TFImprimeEtiqueta& janela() { return loja->janela(); }

    static inline Loja* loja = nullptr;
};

TEST_F(GradeTest, GradePickerOffersEachProductsOwnGradesAndColoursAndHandsBackTheChosenVariant)
{
    TFImprimeEtiqueta& j = janela();
    j.tamanho3 = L("Tam.: GG"); // an earlier job's
    j.cancelado = true;
    TFProdutosEtiqueta3x1Grade seletor(&j);
    EXPECT_EQ(seletor.windowTitle(), L("Produtos para Etiqueta Com Grade"));
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&](QWidget*) {
                // Grid product: its grades by variant, its colours once each, the focus on its colour.
                Digitar(seletor.edt1, L("105"));
                PassarPor(seletor.DBLookupComboBox1);
                EXPECT_EQ(seletor.edt1->text(), L("105"));
                EXPECT_TRUE(seletor.DBLookupComboBox4->isEnabled());
                EXPECT_EQ(itens(seletor.DBLookupComboBox4), QStringList({L("G"), L("P"), L("P"), L("M"), L("XG")}));
                EXPECT_EQ(itens(seletor.DBLookupComboBox7), QStringList({L("AZUL"), L("VERDE")}));
                EXPECT_EQ(QApplication::focusWidget(), seletor.DBLookupComboBox7);
                EscolherVariante(seletor.DBLookupComboBox4, 2); // P, the green one
                EscolherVariante(seletor.DBLookupComboBox7, 1); // VERDE

                // A product without a grid offers no grade and no other product's colour.
                Escolher(seletor.DBLookupComboBox2, L("BLUSA REF 12-40 M"));
                EscolherVariante(seletor.DBLookupComboBox8, 0);
                Digitar(seletor.edt2, L("101"));
                PassarPor(seletor.DBLookupComboBox2);
                EXPECT_FALSE(seletor.DBLookupComboBox5->isEnabled());
                EXPECT_EQ(seletor.DBLookupComboBox5->count(), 0);
                EXPECT_EQ(seletor.DBLookupComboBox8->count(), 0);
                EXPECT_EQ(seletor.DBLookupComboBox8->currentIndex(), -1);

                // A code no product has leaves the slot without a product; it stays, for OK to name it.
                Escolher(seletor.DBLookupComboBox3, L("BLUSA REF 12-40 M"));
                Digitar(seletor.edt3, L("999"));
                EXPECT_TRUE(seletor.DBLookupComboBox3->KeyValue().isNull());
                PassarPor(seletor.DBLookupComboBox3);
                EXPECT_EQ(seletor.edt3->text(), L("999"));
            })
            .clickButton(L("OK"));
        dialogos.expect().clickButton(L("OK")); // "Produto não encontrado: "999"."
        dialogos.expect()
            .run([&](QWidget*) {
                EXPECT_EQ(seletor.focusWidget(), seletor.edt3);
                Digitar(seletor.edt3, QString()); // emptied: the slot prints blank
            })
            .clickButton(L("OK"));
        seletor.exec();
        EXPECT_TRUE(dialogos.done());
    }
    EXPECT_FALSE(j.cancelado);
    EXPECT_EQ(QStringList({j.tamanho1, j.tamanho2, j.tamanho3}), QStringList({L("Tam.: P"), QString(), QString()}));
    EXPECT_EQ(campo(j.QProduto1, "codproduto").toInt(), 105);
    EXPECT_EQ(campo(j.QProdutoGrade1, "cor").toString(), L("VERDE"));
    EXPECT_EQ(campo(j.QProdutoGrade1, "codtamanho").toInt(), 1);
    EXPECT_EQ(campo(j.QProduto2, "codproduto").toInt(), 101);
    EXPECT_TRUE(campo(j.QProdutoGrade2, "codproduto").isNull());
    // An empty slot opens its queries on no row: nothing of an earlier job prints.
    EXPECT_TRUE(j.QProduto3->isActive());
    EXPECT_TRUE(campo(j.QProduto3, "codproduto").isNull());
    EXPECT_TRUE(campo(j.QProdutoGrade3, "codproduto").isNull());

    // The choices stay for the next job, reopened on their product: one the grid lost is dropped.
    loja->conexao().execute(QStringLiteral("UPDATE grade SET codproduto = 106 WHERE codgrade = 22"));
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&](QWidget*) {
                EXPECT_EQ(seletor.DBLookupComboBox1->KeyValue().toInt(), 105);
                EXPECT_EQ(itens(seletor.DBLookupComboBox4), QStringList({L("G"), L("P"), L("M"), L("XG")}));
                EXPECT_EQ(seletor.DBLookupComboBox4->currentIndex(), -1);
                EXPECT_EQ(seletor.DBLookupComboBox7->currentText(), L("VERDE"));
            })
            .clickButton(L("OK"));
        seletor.exec();
    }
    loja->conexao().execute(QStringLiteral("UPDATE grade SET codproduto = 105 WHERE codgrade = 22"));
    EXPECT_FALSE(j.cancelado);
    EXPECT_EQ(j.tamanho1, QString()); // never "Tam.: " alone
    EXPECT_TRUE(campo(j.QProdutoGrade1, "codproduto").isNull());

    // A grade picked and kept is handed back again; Cancel and the close button hand back `cancelado`.
    for (bool fechar : {false, true}) {
        SCOPED_TRACE(fechar ? "close button" : "Cancelar");
        j.cancelado = false;
        ModalAnswerer dialogos;
        auto& resposta = dialogos.expect().run([&](QWidget*) {
            EXPECT_EQ(seletor.DBLookupComboBox1->KeyValue().toInt(), 105);
            EscolherVariante(seletor.DBLookupComboBox4, 0); // G
            EscolherVariante(seletor.DBLookupComboBox7, 0); // AZUL
        });
        if (fechar)
            resposta.close();
        else
            resposta.clickButton(L("Cancelar"));
        seletor.exec();
        EXPECT_TRUE(dialogos.done());
        EXPECT_TRUE(j.cancelado);
        EXPECT_EQ(j.tamanho1, QString()); // nothing handed back
    }
    {
        ModalAnswerer dialogos;
        dialogos.expect().run([&](QWidget*) { EXPECT_EQ(seletor.DBLookupComboBox4->currentText(), L("G")); }).clickButton(L("OK"));
        seletor.exec();
    }
    EXPECT_EQ(j.tamanho1, L("Tam.: G"));
    EXPECT_EQ(campo(j.QProdutoGrade1, "codtamanho").toInt(), 3);
}

TEST_F(GradeTest, SizePickerOffersTheSizesInTheShopsOrderAndNeverHandsBackAnEarlierSize)
{
    TFImprimeEtiqueta& j = janela();
    j.tamanho2 = L("GG"); // an earlier job's
    j.cancelado = true;
    TFProdutos3x1Grade seletor(&j);
    EXPECT_EQ(seletor.windowTitle(), L("Produtos Para Etiqutas Com Grade"));
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&](QWidget*) {
                EXPECT_EQ(QApplication::focusWidget(), seletor.edt1);
                // The sizes of the shop's size table only, in its order, a size listed once per colour.
                Digitar(seletor.edt1, L("105"));
                EXPECT_EQ(itens(seletor.DBLookupComboBox4), QStringList({L("P"), L("P"), L("M"), L("G")}));
                EscolherVariante(seletor.DBLookupComboBox4, 3); // G
                // An emptied code keeps the product and its size; leaving the lookup writes the code back.
                Digitar(seletor.edt1, QString());
                PassarPor(seletor.DBLookupComboBox1);
                EXPECT_EQ(seletor.edt1->text(), L("105"));
                EXPECT_EQ(seletor.DBLookupComboBox4->currentText(), L("G"));

                // A product without a grid has no sizes.
                Escolher(seletor.DBLookupComboBox2, L("CAFE TORRADO 500G"));
                EXPECT_EQ(seletor.edt2->text(), L("101"));
                EXPECT_EQ(seletor.DBLookupComboBox5->count(), 0);

                // An unknown code empties the slot and its sizes.
                Escolher(seletor.DBLookupComboBox3, L("BLUSA REF 12-40 M"));
                EscolherVariante(seletor.DBLookupComboBox6, 0);
                Digitar(seletor.edt3, L("999"));
                EXPECT_TRUE(seletor.DBLookupComboBox3->KeyValue().isNull());
                EXPECT_EQ(seletor.DBLookupComboBox6->count(), 0);
            })
            .clickButton(L("OK"));
        dialogos.expect().clickButton(L("OK")); // "Produto não encontrado: "999"."
        dialogos.expect().run([&](QWidget*) { Digitar(seletor.edt3, QString()); }).clickButton(L("OK"));
        seletor.exec();
        EXPECT_TRUE(dialogos.done());
    }
    EXPECT_FALSE(j.cancelado);
    EXPECT_EQ(QStringList({j.tamanho1, j.tamanho2, j.tamanho3}), QStringList({L("G"), QString(), QString()}));
    EXPECT_EQ(campo(j.QProduto1, "codproduto").toInt(), 105);
    EXPECT_EQ(campo(j.QGradeProduto1, "codgrade").toInt(), 20);
    EXPECT_EQ(campo(j.QGradeProduto1, "codigobarra").toString(), L("2000000000206"));
    EXPECT_EQ(campo(j.QProduto2, "codproduto").toInt(), 101);
    EXPECT_TRUE(campo(j.QGradeProduto2, "codgrade").isNull());
    EXPECT_TRUE(campo(j.QProduto3, "codproduto").isNull());

    // Kept for the next job with its sizes; Cancel and the close button hand back `cancelado` only.
    for (bool fechar : {false, true}) {
        SCOPED_TRACE(fechar ? "close button" : "Cancelar");
        j.cancelado = false;
        ModalAnswerer dialogos;
        auto& resposta = dialogos.expect().run([&](QWidget*) {
            EXPECT_EQ(seletor.edt1->text(), L("105"));
            EXPECT_EQ(seletor.DBLookupComboBox4->count(), 4);
            EXPECT_FALSE(seletor.DBLookupComboBox4->currentText().isEmpty());
            EscolherVariante(seletor.DBLookupComboBox4, 0);
        });
        if (fechar)
            resposta.close();
        else
            resposta.clickButton(L("Cancelar"));
        seletor.exec();
        EXPECT_TRUE(dialogos.done());
        EXPECT_TRUE(j.cancelado);
        EXPECT_EQ(j.tamanho1, L("G"));
    }
    // A product chosen without leaving its lookup hands back its own sizes, never the former product's.
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&](QWidget*) {
                seletor.edt1->clear();
                seletor.DBLookupComboBox1->setKeyValue(106);
            })
            .clickButton(L("OK"));
        seletor.exec();
    }
    EXPECT_EQ(campo(j.QProduto1, "codproduto").toInt(), 106);
    EXPECT_EQ(j.tamanho1, QString());
    EXPECT_TRUE(campo(j.QGradeProduto1, "codgrade").isNull());
}

} // namespace
