// What the layout tests of every label family share: the demo shop loaded once per test program, a priced
// product of it for each barcode length, the render-layout tool run on one layout, the check of its page
// size against the layout catalogue, the reading of zbar's results, and field values as data sources.
#pragma once

#include "platform/report/Layout.h"
#include "platform/report/MemoryDataSource.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace layoutsdemo {

using Pares = std::span<const std::pair<const char*, const char*>>;

struct Produto {
    int codproduto = 0;
    QString codigobarra;
    QString codalternativoa;
    QString descricao;
};

// The demo shop (`produtos` generated products, the program's tables added) in a scratch PostgreSQL database
// named after `prefixo`, loaded on first use and kept for the whole test program. Null when no PostgreSQL
// server runs (the test then skips through REQUIRE_POSTGRES).
testsupport::ScratchDatabase* loja(const QString& prefixo, int produtos = 300);

// A priced product of the demo shop for each barcode length 8, 12, 13 and 14 (the lowest code of each),
// the one with an alternative code where there is one.
std::map<int, Produto> produtosPorTamanho(testsupport::ScratchDatabase& banco);

// What tools/render-layout is asked to render: a layout for one product (or none), with "dataset.campo=valor"
// fields, "nome=valor" variables and any further arguments of the tool (--slots, --field built at run time).
struct Pedido {
    QString dono;
    QString nome;
    int codproduto = 0;
    Pares campos = {};
    Pares variaveis = {};
    QStringList outros = {};
    int dpi = 203;
};

// `n` priced products of the demo shop whose first barcode (the one a slot query shows) has 13 digits, the
// longest descriptions first; a failed expectation when the shop has fewer.
std::vector<Produto> produtosParaPosicoes(testsupport::ScratchDatabase& banco, int n);

// The resolution the layout tests read a layout's barcodes at: a 203 dpi label printer's, but 300 for the
// layouts whose codes (some lengths, or the alternative code) no readable module fits at 203 dpi, which a
// printer of 203 dpi prints without them once asked (test_report_barras_catalogo says which).
int dpiDasBarras(const QString& nome);

// Renders the layout into `png`. The image; a null image and a failed expectation (with the tool's message)
// when the tool fails or warns of a dataset or column it could not fill.
QImage renderizar(testsupport::ScratchDatabase& banco, const Pedido& pedido, const QString& png);

// Expects the layout's first page to have the size its catalogue row gives.
void confereTamanhoDoCatalogo(const QString& dono, const QString& nome);

// Whether zbar's readings ("EAN-13:7891234567895", ...) hold `codigo`; a UPC-A is read as the EAN-13 with a
// leading zero and counts.
bool leu(const QStringList& leituras, const QString& codigo);

// Sets every variable the layout's texts and barcodes read to what the program sets there at its realistic
// longest (the product's description `descricao`, prices of four digits, instalments, quantities, dates, the
// shop's name, tax number, telephone and website footer, references, sizes, compositions ...): a variable
// declared as a number gets a number, one declared as text the text the program formats. Variables that only
// rules read keep their first values.
void variaveisDoPrograma(report::Layout& layout, const QString& descricao);

// What a person would find wrong with the texts of a prepared page of `layout`: a text cut (not whole in its
// box, or a date, price, code or address shortened with "…"), a text leaving the page, a number written with a
// decimal point, and a caption printed without its value (a text whose references all came out empty, or a
// caption such as "Lote:" whose value beside or under it printed nothing). Each line names the object.
QStringList problemasDeTexto(const report::Layout& layout, const report::PreparedPage& pagina);

// One-row data sources for "dataset.campo" = valor pairs (a value like 2026-12-13 becomes a date), set on
// the layout. Keep the result alive while the layout prepares; `soltar` takes them off again.
std::vector<std::unique_ptr<report::MemoryDataSource>> fontes(report::Layout& layout, Pares campos);
void soltar(report::Layout& layout, const std::vector<std::unique_ptr<report::MemoryDataSource>>& fontes);

// The layout prepared from `campos` (as `fontes`) and "nome=valor" `variaveis`, and what is wrong with its first
// page (reporttest::pageProblems). The data sources stay on the layout (to render the page) until it goes.
class Preparado {
public:
    Preparado(report::Layout& layout, Pares campos, Pares variaveis);
    ~Preparado();
    Preparado(const Preparado&) = delete;
    Preparado& operator=(const Preparado&) = delete;

    const report::PreparedPage& pagina() const;
    QStringList problemas;

private:
    report::Layout& m_layout;
    std::vector<std::unique_ptr<report::MemoryDataSource>> m_fontes;
};

// The fixture of a layout test: the demo shop named after `prefixo` (`quantos` products), its product for each
// barcode length, `posicoes` products for slot positions (produtosParaPosicoes) when asked, and a scratch
// folder for the PNGs. Skips the test without PostgreSQL.
class Teste : public ::testing::Test {
protected:
    explicit Teste(QString prefixo, int quantos = 300, int posicoes = 0)
        : m_prefixo(std::move(prefixo)), m_quantos(quantos), m_posicoes(posicoes)
    {
    }
    void SetUp() override;

    testsupport::ScratchDatabase* banco = nullptr;
    std::map<int, Produto> produtos;
    std::vector<Produto> posicoes;
    QTemporaryDir pasta;

private:
    QString m_prefixo;
    int m_quantos;
    int m_posicoes;
};

} // namespace layoutsdemo
