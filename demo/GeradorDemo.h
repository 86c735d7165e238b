// Generator of a realistic demo shop: products with barcodes, prices, stock, promotions, nutrition data,
// lots, customers and invoices, written as PostgreSQL COPY blocks for the tables of demo/schema.sql.
// The same options always give the same data (the dates follow `hoje`).
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

struct OpcoesGerador {
    std::int64_t produtos = 5000;
    std::uint64_t semente = 20240501;
    QDate hoje = QDate::currentDate(); // reference for promotions, lots, invoices
};

constexpr std::int64_t maximoProdutos = 5000000;

// Reads "--produtos N", "--semente S" and "--hoje AAAA-MM-DD" (arguments without the program name).
// On a bad or unknown argument returns nothing and puts a one-line Portuguese reason in `erro`.
std::optional<OpcoesGerador> lerOpcoes(const QStringList& argumentos, QString* erro);

// GS1 check digit ('0'..'9') of the digits of a GTIN without its check digit (7, 11, 12 or 13 digits
// for EAN-8, UPC-A, EAN-13 and GTIN-14): weights 3, 1, 3 ... from the rightmost digit.
char digitoVerificadorGs1(std::string_view corpo);

// Writes the whole data set to `saida` (no transaction control: the loader wraps it).
void gerarDados(const OpcoesGerador& opcoes, std::FILE* saida);

} // namespace demo
