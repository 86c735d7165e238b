// The two lot dialogs over a small shop: the lot each one starts on, the lot the label reads through the
// dialog's report dataset after the user moved the grid, and what each hands back on every way it closes,
// also for a product without lots.
#include "controls/TDBGridC.h"
#include "dialogs/TFDadosLote.h"
#include "dialogs/TFListaLote.h"
#include "platform/db/Query.h"
#include "platform/report/DataSource.h"
#include "platform/vcl/Forms.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"

#include <QAbstractItemView>
#include <QDate>
#include <gtest/gtest.h>

using testsupport::ModalAnswerer;

namespace {

class DialogosLote : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja = std::make_unique<lojateste::Loja>(QStringLiteral("dialogoslote"));
        // Registered out of number order, so the dialogs' own order shows.
        loja->conexao().execute(QStringLiteral(
            "INSERT INTO loteproduto (codloteproduto, codproduto, numerolote, quantidadelote, datacompra, "
            "datavalidade) VALUES "
            "(1, 101, 'L-ANTIGO', 10, '2026-10-01', '2027-04-01'), "
            "(2, 101, 'L-MEIO', 20, '2026-11-01', '2027-05-01'), "
            "(3, 101, 'L-NOVO', 30, '2026-12-01', '2027-06-01'), "
            "(4, 102, 'ARZ-1', 5, '2026-12-10', NULL)"));
    }
    void TearDown() override
    {
        vcl::freeForm(FDadosLote);
        vcl::freeForm(FListaLote);
        loja.reset();
    }

    // The lot field the label reads now through a report dataset of a dialog.
    static QString lido(const char* dataset, const char* campo)
    {
        report::DataSource* d = report::registeredDataSource(QLatin1String(dataset));
        if (!d || !d->isOpen() || d->currentRow() < 0)
            return QStringLiteral("<sem linha>");
        return d->value(d->currentRow(), d->fieldIndex(QLatin1String(campo))).toString();
    }

    std::unique_ptr<lojateste::Loja> loja;
};

// Moves the grid's current row, as a click on a row would.
void linha(QAbstractItemView* grade, int row)
{
    grade->setCurrentIndex(grade->model()->index(row, 0));
}

TEST_F(DialogosLote, DadosLoteStartsOnTheFirstLotAndPrintsTheOneChosen)
{
    ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
    TFDadosLote& d = CaixaDadosLote(&loja->janela());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Dados do Lote"));
    {
        ModalAnswerer r;
        r.expect()
            .run([](QWidget* w) {
                auto* f = static_cast<TFDadosLote*>(w);
                EXPECT_EQ(f->QDadosLote->recordCount(), 3);
                EXPECT_EQ(f->QDadosLote->fieldByName(QStringLiteral("numerolote")).asString(),
                          QStringLiteral("L-ANTIGO"));
                EXPECT_EQ(f->dbgLote->currentIndex().row(), 0);
                EXPECT_EQ(f->QDadosLote->fieldByName(QStringLiteral("numerolote")).displayLabel(),
                          QString::fromUtf8("Nº Lote"));
                linha(f->dbgLote, 1);
            })
            .clickButton(QStringLiteral("OK"));
        d.exec();
    }
    EXPECT_FALSE(d.cancelar);
    EXPECT_TRUE(d.temLote());
    EXPECT_EQ(lido("frxDBDadosLote", "numerolote"), QStringLiteral("L-MEIO"));
    EXPECT_EQ(lido("frxDBDadosLote", "quantidadelote"), QStringLiteral("20"));

    // Cancel, Escape and the close box: cancelled; the next OK prints again.
    for (int modo = 0; modo < 3; ++modo) {
        SCOPED_TRACE(modo);
        ModalAnswerer r;
        if (modo == 0)
            r.expect().clickButton(QStringLiteral("Cancelar"));
        else if (modo == 1)
            r.expect().pressKey(Qt::Key_Escape);
        else
            r.expect().close();
        d.exec();
        EXPECT_TRUE(d.cancelar);
    }
    {
        ModalAnswerer r;
        r.expect().clickButton(QStringLiteral("OK"));
        d.exec();
    }
    EXPECT_FALSE(d.cancelar);
    EXPECT_EQ(lido("frxDBDadosLote", "numerolote"), QStringLiteral("L-ANTIGO"));
}

TEST_F(DialogosLote, ListaLoteStartsOnTheLastLotAndPrintsTheOneChosen)
{
    ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
    TFListaLote& d = CaixaListaLote(&loja->janela());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Lista Lote"));
    {
        ModalAnswerer r;
        r.expect()
            .run([](QWidget* w) {
                auto* f = static_cast<TFListaLote*>(w);
                EXPECT_EQ(f->DBGrid7->currentIndex().row(), 2);
                EXPECT_EQ(f->QListaLote->fieldByName(QStringLiteral("numerolote")).asString(),
                          QStringLiteral("L-NOVO"));
                EXPECT_EQ(f->DBGrid7->ColumnCount(), 3); // lot, manufacture and expiry dates
            })
            .clickButton(QStringLiteral("Imprimir"));
        d.exec();
    }
    EXPECT_FALSE(d.cancelar);
    EXPECT_EQ(lido("frxDBDLote", "numerolote"), QStringLiteral("L-NOVO"));
    EXPECT_EQ(lido("frxDBDLote", "datacompra"), QDate(2026, 12, 1).toString(Qt::ISODate));

    {
        ModalAnswerer r;
        r.expect().run([](QWidget* w) { linha(static_cast<TFListaLote*>(w)->DBGrid7, 0); })
            .clickButton(QStringLiteral("Imprimir"));
        d.exec();
    }
    EXPECT_EQ(lido("frxDBDLote", "numerolote"), QStringLiteral("L-ANTIGO"));

    // No Cancel button: the close box and Escape cancel.
    for (bool fechar : {true, false}) {
        ModalAnswerer r;
        if (fechar)
            r.expect().close();
        else
            r.expect().pressKey(Qt::Key_Escape);
        d.exec();
        EXPECT_TRUE(d.cancelar);
    }
}

TEST_F(DialogosLote, AProductWithoutLots)
{
    ASSERT_TRUE(loja->irPara(lojateste::CodSemBarras));
    {
        TFListaLote& d = CaixaListaLote(&loja->janela());
        ModalAnswerer r;
        r.expect().run([](QWidget* w) { EXPECT_EQ(static_cast<TFListaLote*>(w)->QListaLote->recordCount(), 0); })
            .clickButton(QStringLiteral("Imprimir"));
        r.expect().clickButton(QStringLiteral("OK"));
        d.exec();
        ASSERT_TRUE(r.done());
        EXPECT_EQ(r.shown().at(1).text, QString::fromUtf8("Este produto não tem lote cadastrado!"));
        EXPECT_TRUE(d.cancelar);
        EXPECT_FALSE(d.temLote());
        EXPECT_EQ(lido("frxDBDLote", "numerolote"), QStringLiteral("<sem linha>"));
    }
    {
        // The lot data dialog hands back OK as it is; the label's own block decides.
        TFDadosLote& d = CaixaDadosLote(&loja->janela());
        ModalAnswerer r;
        r.expect().clickButton(QStringLiteral("OK"));
        d.exec();
        EXPECT_FALSE(d.cancelar);
        EXPECT_FALSE(d.temLote());
    }
}

} // namespace
