/*
 * Creates the internal barcode of a product and stores it in codigobarra after checking that no
 * row already has the code. Each DAO is opened on DM1's connection. A duplicate is reported to the
 * user and gives false, whether it is found by the first lookup or refused by the server's unique
 * constraint on insert. Any other failure leaves as an EvxErro.
 */
#include "Compartilhados/ORM/Controller/CodigoBarra.h"

#include "Compartilhados/ORM/TDM1.h"
#include "Compartilhados/ORM/vxDAO.h"
#include "Compartilhados/ORM/vxErro.h"
#include "controls/FuncoesUteis.h"
#include "platform/db/Error.h"

namespace {

// The server refused a second row with the same unique value (PostgreSQL SQLSTATE / MariaDB error number).
bool violacaoDeUnicidade(const db::Error& e)
{
    return e.serverCode() == QLatin1String("23505") || e.serverCode() == QLatin1String("1062");
}

void AlertaCodigoExistente(const QString& codigo, qint32 codprodutoExistente)
{
    Alerta(QStringLiteral("Código de Barras ") + codigo + QStringLiteral(" Já Existe no Produto ") +
               QString::number(codprodutoExistente),
           TTipoAlerta::TAPressioneESC);
}

} // namespace

std::shared_ptr<ivxDAO<TCodigoBarra>> CriarDAOCodigoBarra()
{
    // DM1 is null until the database connection is opened, so any call made before that fails
    // here.
    if (!DM1)
        throw EvxErro(QStringLiteral("A conexão com o banco de dados ainda não foi aberta."));
    return TvxDAO<TCodigoBarra>::New(DM1->GetConn(), true);
}

QString CodigoBarraInterno(qint32 codproduto)
{
    QString doze = QStringLiteral("0") + QString::number(codproduto);
    // Padding is applied on the left. For a non-negative code, "0" plus at most ten digits is
    // never longer than eleven characters, so only the padding branch runs; product 45 gives
    // "045", which becomes "999999999045".
    doze = doze.size() >= 12 ? doze.left(12) : doze.rightJustified(12, QLatin1Char('9'));
    return doze + DigitoEAN13(doze);
}

bool GerarCodigoBarra(qint32 codproduto)
{
    const QString codigo = CodigoBarraInterno(codproduto);
    auto dao = CriarDAOCodigoBarra();
    auto& existentes = dao->AddWhere(QStringLiteral("codigobarra"), codigo, twIgual).Find(1).Itens();
    if (existentes.Count() > 0) {
        AlertaCodigoExistente(codigo, existentes[0]->Codproduto);
        return false;
    }
    TCodigoBarra novo;
    novo.Codproduto = codproduto;
    novo.Codigobarra = codigo;
    novo.Fatorbaixa = 1;
    // db::Error is caught first so that a unique violation can be told apart from other server
    // errors. An EvxErro passes through unchanged, and any other std::exception becomes an EvxErro
    // carrying its what() text.
    try {
        dao->InsertOrUpdate(novo, 0);
    } catch (const db::Error& e) {
        if (!violacaoDeUnicidade(e))
            throw EvxErro(e.message());
        // Another station stored the same code between the check and the write.
        auto& outro = dao->AddWhere(QStringLiteral("codigobarra"), codigo, twIgual).Find(1).Itens();
        // If the re-read finds no row, the alert names the requested product instead.
        AlertaCodigoExistente(codigo, outro.Count() > 0 ? outro[0]->Codproduto : codproduto);
        return false;
    } catch (const EvxErro&) {
        throw;
    } catch (const std::exception& e) {
        throw EvxErro(QString::fromUtf8(e.what()));
    }
    return true;
}
