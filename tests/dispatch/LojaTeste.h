// A small shop for the print tests: a scratch PostgreSQL database with the shop's tables, the program's own
// tables and a handful of products, the application context on it and the main window over its product
// list, with the print context cleared. Every job goes to a recording sink unless a test prints for real.
#pragma once

#include "platform/db/Connection.h"
#include "platform/report/RecordingSink.h"
#include "shell/ContextoAplicacao.h"
#include "shell/TFImprimeEtiqueta.h"
#include "tests/support/Servers.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace lojateste {

// Products of the shop (code, description, price, barcodes).
inline constexpr int CodCafe = 101;        // "CAFE TORRADO 500G", 15,49, EAN-13 7891234567895
inline constexpr int CodArroz = 102;       // "ARROZ TIPO 1 5KG", 21,90, EAN-8 96385074 and EAN-13 7896543210982
inline constexpr int CodSemBarras = 103;   // "PAO FRANCES KG", 12,00, no barcode
inline constexpr int CodAlternativo = 104; // "SABONETE D'ERVA", 3,25, EAN-13 7890000000017, codalternativoa "ALT-104"
inline const QString BarrasCafe = QStringLiteral("7891234567895");

class Loja {
public:
    // Skips the test (or fails with REQUIRE_SERVERS=1) through REQUIRE_POSTGRES in the caller first.
    explicit Loja(const QString& prefixo);
    ~Loja();

    testsupport::ScratchDatabase& banco() { return *m_banco; }
    db::Connection& conexao() { return *m_conexao; }
    ContextoAplicacao& contexto() { return *m_contexto; }
    TFImprimeEtiqueta& janela() { return *m_janela; }
    report::RecordingSink& gravador() { return m_gravador; }

    // Sets a settings column, in the database and in the row the program holds.
    void configurar(const QString& coluna, const QVariant& valor);
    // Moves the product list to a product (its first barcode row). False when it is not listed.
    bool irPara(int codproduto, const QString& codigobarra = {});
    // Stops recording: jobs go to the real printer / preview from now on.
    void imprimirDeVerdade();
    // Reads the product list again, after a test added products or barcodes to the shop.
    void reabrirProdutos();
    // A fresh print context set to print directly on `impressora`, and no recorded jobs: where a test starts.
    void novoTrabalho(const QString& impressora = QStringLiteral("Argox"));
    // A request on the mobile queue, as the phone app writes it; its number.
    qint64 pedirMobile(qint64 codproduto, int qtdimp, const QString& botao, const QVariant& destino = {},
                       bool fundopreto = false);
    // Whether the mobile request is marked printed.
    bool pedidoMobileImpresso(qint64 pedido);

private:
    std::unique_ptr<testsupport::ScratchDatabase> m_banco;
    std::unique_ptr<db::Connection> m_conexao;
    std::unique_ptr<ContextoAplicacao> m_contexto;
    std::unique_ptr<TFImprimeEtiqueta> m_janela;
    report::RecordingSink m_gravador;
    std::optional<report::ScopedJobRecorder> m_gravando;
};

} // namespace lojateste
