/*
 * Finds the label settings table of the run and reads text and Boolean columns from its current
 * row, giving empty or false when there is no table, it is closed or it has no row. It also reads
 * the mobile request's copies, and every copies count passes through one limit.
 */
#include "jobs/ConfiguracaoImpressao.h"

#include "platform/db/Table.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ContextoImpressao.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QLoggingCategory>
#include <algorithm>

Q_LOGGING_CATEGORY(lcCopias, "etiqueta.copias")

db::Table* TabelaConfiguracao()
{
    // The main window's table wins over the context's when both exist.
    if (FImprimeEtiqueta)
        return &FImprimeEtiqueta->tabimprimeetiqueta;
    if (Contexto)
        return &Contexto->tabimprimeetiqueta;
    return nullptr;
}

QString ConfiguracaoTexto(const QString& coluna)
{
    db::Table* t = TabelaConfiguracao();
    if (!t || !t->isActive() || t->isEmpty())
        return {};
    return t->fieldByName(coluna).asString();
}

bool ConfiguracaoLigada(const QString& coluna)
{
    db::Table* t = TabelaConfiguracao();
    if (!t || !t->isActive() || t->isEmpty())
        return false;
    const db::Field f = t->fieldByName(coluna);
    return !f.isNull() && f.asBoolean();
}

int CopiasPedidoMobile(const TFImprimeEtiqueta& janela)
{
    if (!janela.VerificaEtiquetaMobile || !janela.VerificaEtiquetaMobile->isActive() ||
        janela.VerificaEtiquetaMobile->isEmpty())
        return 0;
    // The clamp to -1 and limit + 1 comes before the narrowing to int, so a huge 64-bit count
    // cannot wrap. For example, 10000000000 becomes limit + 1, which is then logged and cut to the
    // limit.
    return LimitarCopias(
        int(std::clamp<qint64>(janela.VerificaEtiquetaMobile->fieldByName(QStringLiteral("qtdimp")).asInteger(), -1,
                               LimiteCopiasImpressao + 1)));
}

int LimitarCopias(int copias)
{
    // Zero and negative counts print nothing.
    if (copias < 1)
        return 0;
    if (copias > LimiteCopiasImpressao) {
        qCWarning(lcCopias) << "pedido de" << copias << "cópias limitado a" << LimiteCopiasImpressao;
        return LimiteCopiasImpressao;
    }
    return copias;
}
