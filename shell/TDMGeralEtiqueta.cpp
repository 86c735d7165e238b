/*
 * Builds, on the given connection, the two statements that copy a supplier's external product code
 * into the product's codalternativoa: one reads the code, the other writes it. Both statements are
 * children of the module and live as long as it does.
 */
#include "shell/TDMGeralEtiqueta.h"

#include "platform/db/Query.h"

TDMGeralEtiqueta* DMGeralEtiqueta = nullptr;

TDMGeralEtiqueta::TDMGeralEtiqueta(db::Connection* conexao, QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMGeralEtiqueta"));

    QListaCodigoExternoProduto = new db::Query(conexao, this);
    QListaCodigoExternoProduto->setObjectName(QStringLiteral("QListaCodigoExternoProduto"));
    // At most one row comes back: empty codes are skipped and the descending text order keeps the
    // greatest, so codes "A10" and "A9" give "A9".
    QListaCodigoExternoProduto->setSql(QStringLiteral("select\n"
                                                      "codproduto,\n"
                                                      "codfornecedor,\n"
                                                      "codigoexterno\n"
                                                      "from codigoexterno \n"
                                                      "where codproduto    = :codproduto \n"
                                                      "  and codfornecedor = :codfornecedor\n"
                                                      "  and codigoexterno <> ''\n"
                                                      "order by codigoexterno desc limit 1"));
    QListaCodigoExternoProduto->setCachedUpdates(true);

    QAtualizaCodAltAComCodExterno = new db::Query(conexao, this);
    QAtualizaCodAltAComCodExterno->setObjectName(QStringLiteral("QAtualizaCodAltAComCodExterno"));
    // Both keys must match, so a product of another supplier is left unchanged and no row is
    // updated.
    QAtualizaCodAltAComCodExterno->setSql(QStringLiteral("update produto\n"
                                                         "   set codalternativoa = :codigoexterno\n"
                                                         " where codproduto      = :codproduto\n"
                                                         "   and codfornecedor   = :codfornecedor"));
}
