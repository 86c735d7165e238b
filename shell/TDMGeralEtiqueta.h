// The general data module: the two statements of the copy of a supplier's external code into the product's
// alternative code ("Gerar Código"). Created at start-up (variable `DMGeralEtiqueta`) on the main window's
// connection.
#pragma once

#include <QObject>

namespace db {
class Connection;
class Query;
} // namespace db

class TDMGeralEtiqueta : public QObject {
    Q_OBJECT
public:
    // `conexao`: the main window's connection `ZConnection1`.
    explicit TDMGeralEtiqueta(db::Connection* conexao, QObject* parent = nullptr);

    // The supplier's greatest non-empty external code of the product, in text order (`codproduto`,
    // `codfornecedor`).
    db::Query* QListaCodigoExternoProduto;
    // Writes `codigoexterno` into the product's `codalternativoa` (`codigoexterno`, `codproduto`,
    // `codfornecedor`).
    db::Query* QAtualizaCodAltAComCodExterno;
};

extern TDMGeralEtiqueta* DMGeralEtiqueta;
