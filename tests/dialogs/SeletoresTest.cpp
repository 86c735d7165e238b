// The customer picker of the loyalty-card labels and the grade picker, on real widgets over a small shop:
// what each hands to the main window on every way it closes.
#include "controls/TDBLookupComboBoxC.h"
#include "dialogs/TFSelecionaCliente.h"
#include "dialogs/TFSelecionaGradeProdutoEtiqueta.h"
#include "platform/db/Query.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using testsupport::ModalAnswerer;

namespace {

class Seletores : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rows below give customer 2 a NULL loyalty code, so the picker hands it back as an
        // empty code in its slot; customers 1 and 3 have one.
        REQUIRE_POSTGRES();
        loja = std::make_unique<lojateste::Loja>(QStringLiteral("seletores"));
        loja->conexao().execute(QStringLiteral(
            "INSERT INTO cliente (codcliente, razaosocialnome, codfidelidade) VALUES "
            "(1, 'MARIA DAS DORES', 'FID-0001'), (2, 'ANTONIO SOUZA', NULL), (3, 'ZULEICA PRADO', '77')"));
        loja->conexao().execute(
            QStringLiteral("INSERT INTO tamanhos (codtamanho, descricao) VALUES (1, 'P'), (2, 'M')"));
        // Grade 11 has an empty colour, so the grade list shows it as the size name alone, without
        // the " - " and colour the other two grades get.
        loja->conexao().execute(
            QStringLiteral("INSERT INTO grade (codgrade, codproduto, nomegrade, codtamanho, cor) VALUES "
                           "(10, 101, 'P', 1, 'AZUL'), (11, 101, 'M', 2, ''), (12, 102, 'M', 2, 'VERDE')"));
    }
    // Destroys the shop and its window after each test, so nothing one test leaves reaches the
    // next.
    void TearDown() override { loja.reset(); }

    TFImprimeEtiqueta& janela() { return loja->janela(); }

    std::unique_ptr<lojateste::Loja> loja;
};

TEST_F(Seletores, CustomerPickerHandsBackEachSlotAndSetsCanceladoOnEveryClose)
{
    // One picker is reused for every close below, so each block starts from the choices the
    // previous block left in its boxes.
    TFSelecionaCliente picker(&janela());
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Selecione o Cliente"));
    EXPECT_EQ(picker.GroupBox2->title(), QStringLiteral(" Informe o Cliente 2 "));
    // Builds a modal answer that puts customer codes c1, c2 and c3 into the three lookup boxes
    // before the dialog is closed.
    const auto escolher = [](int c1, int c2, int c3) {
        return [=](QWidget* d) {
            auto* p = static_cast<TFSelecionaCliente*>(d);
            p->DBLookupComboBox1->setKeyValue(c1);
            p->DBLookupComboBox2->setKeyValue(c2);
            p->DBLookupComboBox3->setKeyValue(c3);
        };
    };
    // Reads the window's six slot fields as name and loyalty code of slot 1, slot 2 and slot 3, in
    // that order.
    const auto vagas = [this] {
        const TFImprimeEtiqueta& j = janela();
        return QStringList{j.clientefidelidade1,    j.codclientefidelidade1, j.clientefidelidade2,
                           j.codclientefidelidade2, j.clientefidelidade3,    j.codclientefidelidade3};
    };

    {
        // Set to true first, so the OK below is seen to clear it rather than merely leave it
        // false.
        janela().cancelado = true;
        ModalAnswerer dialogos;
        // Customer 2 goes to slot 1, customer 1 to slot 2 and customer 3 to slot 3; slot 1's code
        // comes back empty because customer 2 has none.
        dialogos.expect().run(escolher(2, 1, 3)).clickButton(QStringLiteral("OK"));
        picker.exec();
        ASSERT_TRUE(dialogos.done());
        // The lists are in name order.
        EXPECT_EQ(picker.DBLookupComboBox1->itemText(0), QStringLiteral("ANTONIO SOUZA"));
        EXPECT_FALSE(janela().cancelado);
        EXPECT_EQ(vagas(), (QStringList{"ANTONIO SOUZA", "", "MARIA DAS DORES", "FID-0001", "ZULEICA PRADO", "77"}));
    }
    {
        // The boxes keep the last choices; the second one emptied ("Limpar") empties its slot.
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([](QWidget* d) {
                auto* p = static_cast<TFSelecionaCliente*>(d);
                EXPECT_EQ(p->DBLookupComboBox3->currentText(), QStringLiteral("ZULEICA PRADO"));
                p->DBLookupComboBox2->Limpar();
            })
            .clickButton(QStringLiteral("OK"));
        picker.exec();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(vagas(), (QStringList{"ANTONIO SOUZA", "", "", "", "ZULEICA PRADO", "77"}));
    }
    // Cancel, the close box and Escape: the message, `cancelado` set, the slots left as they were.
    const std::function<void(testsupport::ModalAnswer&)> fechamentos[] = {
        [](testsupport::ModalAnswer& a) { a.clickButton(QStringLiteral("Cancelar")); },
        [](testsupport::ModalAnswer& a) { a.close(); },
        [](testsupport::ModalAnswer& a) { a.pressKey(Qt::Key_Escape); },
    };
    for (const auto& fechar : fechamentos) {
        janela().cancelado = false;
        ModalAnswerer dialogos;
        // Every box is changed to customer 3 before closing, so slots that are still unchanged
        // afterwards show that a close does not copy the boxes out.
        fechar(dialogos.expect().run(escolher(3, 3, 3)));
        // The second answer acknowledges the message the close raises, which is why shown().at(1)
        // is that message.
        dialogos.expect().clickButton(QStringLiteral("OK"));
        picker.exec();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(1).text, QStringLiteral("Cancelado com Sucesso"));
        EXPECT_TRUE(janela().cancelado);
        EXPECT_EQ(vagas(), (QStringList{"ANTONIO SOUZA", "", "", "", "ZULEICA PRADO", "77"}));
    }
}

TEST_F(Seletores, CustomerPickerListsCustomersRegisteredSinceItWasLastShown)
{
    // Built with the context's connection as second argument; the count below is read from the
    // picker's own customer query.
    TFSelecionaCliente picker(&janela(), &loja->contexto().ZConnection1);
    // Shown once and left without a choice (an empty OK is refused).
    ModalAnswerer primeiro;
    primeiro.expect().clickButton(QStringLiteral("Cancelar"));
    primeiro.expect().clickButton(QStringLiteral("OK"));
    picker.exec();
    ASSERT_TRUE(primeiro.done());
    // All three customers from SetUp are listed after the first show.
    EXPECT_EQ(picker.QListaCliente2->recordCount(), 3);
    // Customer 4 is added between the two shows and has no loyalty code, so it can only be chosen
    // if the second show reads the list again.
    loja->conexao().execute(QStringLiteral("INSERT INTO cliente (codcliente, razaosocialnome) VALUES (4, 'BETO')"));
    ModalAnswerer segundo;
    segundo.expect()
        .run([](QWidget* d) { static_cast<TFSelecionaCliente*>(d)->DBLookupComboBox1->setKeyValue(4); })
        .clickButton(QStringLiteral("OK"));
    picker.exec();
    // Slot 1 gets the new customer, and its code is a null QString because the row's loyalty code
    // is NULL.
    EXPECT_EQ(janela().clientefidelidade1, QStringLiteral("BETO"));
    EXPECT_EQ(janela().codclientefidelidade1, QString());
}

TEST_F(Seletores, GradePickerFindsTheProductByCodeAndOpensTheFirstSlot)
{
    // One picker serves every lookup below: each case types a code, moves the focus out, reads
    // what the boxes hold, then cancels.
    TFSelecionaGradeProdutoEtiqueta picker(&janela());
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Grade Produto"));
    struct Caso {
        const char* codigo;
        QString produto;    // shown in the product box
        QStringList grades; // listed in the grade box
    };
    // Products 101 and 102 are not inserted in SetUp; their descriptions are expected from the
    // shop itself. 101 has grades 10 and 11 and 102 has grade 12. Each grade is listed as its size
    // name, followed by " - " and the colour only when the colour is not empty. No product is
    // found for 999, for 10x or for an empty code.
    const Caso casos[] = {
        {"101", QStringLiteral("CAFE TORRADO 500G"), {QStringLiteral("P - AZUL"), QStringLiteral("M")}},
        {"102", QStringLiteral("ARROZ TIPO 1 5KG"), {QStringLiteral("M - VERDE")}},
        {"999", QString(), {}},
        {"10x", QString(), {}},
        {"", QString(), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        QString produto;
        QStringList grades;
        ModalAnswerer dialogos;
        dialogos.expect()
            .typeText(QLatin1String(c.codigo), QStringLiteral("edt1"))
            .run([&](QWidget* d) {
                auto* p = static_cast<TFSelecionaGradeProdutoEtiqueta*>(d);
                p->btnBtn_QtdCancel->setFocus(); // leaving the code edit looks the code up
                // Read inside the answer, while the dialog is still open, because the boxes are
                // checked only here.
                produto = p->DBLookupComboBox1->currentText();
                for (int i = 0; i < p->DBLookupComboBox4->count(); ++i)
                    grades << p->DBLookupComboBox4->itemText(i);
            })
            .clickButton(QStringLiteral("Cancelar"));
        picker.exec();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(produto, c.produto);
        EXPECT_EQ(grades, c.grades);
    }

    // OK with a product: the first slot opens on it; Cancel closes the slot.
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .typeText(QStringLiteral("102"), QStringLiteral("edt1"))
            .run([](QWidget* d) { static_cast<TFSelecionaGradeProdutoEtiqueta*>(d)->btnBtn_QtdEtOk->setFocus(); })
            .clickButton(QStringLiteral("OK"));
        picker.exec();
        ASSERT_TRUE(dialogos.done());
        // OK leaves the window's first-slot product query open on the chosen product.
        ASSERT_TRUE(janela().QProduto1->isActive());
        EXPECT_EQ(janela().QProduto1->fieldByName(QStringLiteral("codproduto")).asInteger(), 102);
        EXPECT_EQ(janela().QProduto1->fieldByName(QStringLiteral("descricao")).asString(),
                  QStringLiteral("ARROZ TIPO 1 5KG"));
    }
    ModalAnswerer dialogos;
    // A bare Cancel, with no code typed, closes that query again.
    dialogos.expect().clickButton(QStringLiteral("Cancelar"));
    picker.exec();
    ASSERT_TRUE(dialogos.done());
    EXPECT_FALSE(janela().QProduto1->isActive());
}

} // namespace
