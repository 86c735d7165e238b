/*
 * Splits the statements file into named Comando entries and rewrites their ":name" parameters as
 * "$n". lerComandos walks the lines keeping one flag for whether a statement is open.
 * paraPosicionais then scans one statement's text character by character, copying quoted texts and
 * comments unchanged so colons inside them never count as parameters.
 */
#include "tests/demo/Comandos.h"

#include <stdexcept>

namespace demoteste {

QList<Comando> lerComandos(const QString& texto)
{
    QList<Comando> comandos;
    bool aberto = false;
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    for (int i = 0; i < linhas.size(); ++i) {
        const QString& linha = linhas[i];
        if (linha.startsWith(QLatin1String("-- @"))) {
            if (aberto)
                throw std::runtime_error(QStringLiteral("linha %1: o comando \"%2\" não termina com ';'")
                                             .arg(comandos.last().linha)
                                             .arg(comandos.last().nome)
                                             .toStdString());
            // The name is whatever follows '-- @', trimmed. The line number is 1-based.
            comandos.append({linha.mid(4).trimmed(), QString(), i + 1});
            aberto = true;
            continue;
        }
        if (!aberto)
            continue;
        QString& sql = comandos.last().sql;
        const QString semFim = linha.trimmed();
        // A line ends the statement when it ends with ';' after trimming, and its text up to the
        // last ';' is kept. So 'SELECT 1' followed by 'FROM t;' gives 'SELECT 1\nFROM t'.
        if (semFim.endsWith(QLatin1Char(';'))) {
            sql += linha.left(linha.lastIndexOf(QLatin1Char(';')));
            sql = sql.trimmed();
            aberto = false;
        } else {
            sql += linha + QLatin1Char('\n');
        }
    }
    if (aberto)
        throw std::runtime_error(
            QStringLiteral("o arquivo termina dentro do comando \"%1\"").arg(comandos.last().nome).toStdString());
    return comandos;
}

QString paraPosicionais(const QString& sql, QStringList* nomes)
{
    QStringList lista;
    QString saida;
    saida.reserve(sql.size());
    const auto ehInicioDeNome = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    const auto ehNome = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // An unclosed quote copies through to the end of the text.
            const qsizetype fim = sql.indexOf(c, i + 1);
            const qsizetype ate = fim < 0 ? sql.size() : fim + 1;
            saida += sql.mid(i, ate - i);
            i = ate - 1;
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype fim = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype ate = fim < 0 ? sql.size() : fim;
            saida += sql.mid(i, ate - i);
            i = ate - 1;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char(':')) {
            saida += QLatin1String("::");
            ++i;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && ehInicioDeNome(sql[i + 1])) {
            qsizetype fim = i + 1;
            while (fim < sql.size() && ehNome(sql[fim]))
                ++fim;
            const QString nome = sql.mid(i + 1, fim - i - 1);
            qsizetype n = lista.indexOf(nome);
            if (n < 0) {
                lista << nome;
                n = lista.size() - 1;
            }
            saida += QLatin1Char('$') + QString::number(n + 1);
            i = fim - 1;
        } else {
            saida += c;
        }
    }
    if (nomes)
        *nomes = lista;
    return saida;
}

} // namespace demoteste
