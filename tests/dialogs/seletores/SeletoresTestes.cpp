/*
 * Builds the shared test shop and plays a user's keyboard and list gestures on picker controls.
 * CriarLoja adds rows to the produto and codigobarra tables through the shop's connection. focar
 * activates the control's window and focuses the control so later key clicks reach it. Digitar,
 * PassarPor and Escolher each call focar first and end with Tab, so the control's exit handling
 * runs.
 */
#include "tests/dialogs/seletores/SeletoresTestes.h"

#include "dialogs/LookupProduto.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace seletoresteste {

lojateste::Loja* CriarLoja(const QString& prefixo)
{
    // The caller owns the returned shop.
    auto* loja = new lojateste::Loja(prefixo);
    loja->conexao().execute(QStringLiteral(
        "INSERT INTO produto (codproduto, descricao, preco, precorevenda, unidademedida, codalternativoa) VALUES "
        "(105, 'CAMISA 1020 AZ-3', 59.90, 62.00, 'UN', 'cam-10'), (106, 'BLUSA REF 12-40 M', 39.90, 41.00, 'UN', "
        "'BL-1240'), (107, 'PARAFUSO SEXTAVADO', 0.50, 0, 'UN', NULL), (108, 'Parafuso 3/8', 0.35, 0, 'UN', NULL), "
        "(109, 'DESCONTO 10% A_VISTA', 1.00, 0, 'UN', NULL)"));
    // Both barcodes refer to products 105 and 106, which are inserted first.
    loja->conexao().execute(QStringLiteral(
        "INSERT INTO codigobarra (codproduto, codigobarra) VALUES (105, '12%34'), (106, '7894900011517')"));
    return loja;
}

namespace {

void focar(QWidget* controle)
{
    QWidget* janela = controle->window();
    janela->activateWindow();
    QApplication::setActiveWindow(janela);
    controle->setFocus(Qt::TabFocusReason);
    // Delivers the activation and focus events before any key is sent.
    QApplication::processEvents();
}

} // namespace

void Digitar(QLineEdit* edit, const QString& texto)
{
    focar(edit);
    edit->selectAll();
    // Select-all then Backspace empties the edit, so `texto` replaces whatever it held.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, texto);
    QTest::keyClick(edit, Qt::Key_Tab);
}

void PassarPor(QWidget* controle)
{
    focar(controle);
    QTest::keyClick(controle, Qt::Key_Tab);
}

void Escolher(LookupProduto* lookup, const QString& descricao)
{
    focar(lookup);
    const int linha = lookup->findText(descricao);
    // On failure, the ASSERT returns from Escolher only, so no index is set and no Tab is pressed.
    ASSERT_GE(linha, 0) << descricao.toStdString() << " is not offered";
    lookup->setCurrentIndex(linha);
    // setCurrentIndex alone does not emit activated, so it is emitted here to run the handlers
    // that a click in the list would run.
    emit lookup->activated(linha);
    QTest::keyClick(lookup, Qt::Key_Tab);
}

} // namespace seletoresteste
