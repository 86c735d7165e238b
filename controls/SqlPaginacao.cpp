/*
 * Builds the search filter and paging figures of a paged grid over a SQL statement. MontarFiltro
 * turns the typed text into a parameterised condition: SepararTermos splits it into terms, each
 * term is tried against every visible searched column by the column's group, and the named
 * parameters travel with the text. AplicarFiltro, DefinirOrderBy and SemOrderBy then splice that
 * condition and the sort order into the statement, finding its top-level clauses with a scanner
 * that skips quotes, comments, dollar-quoted bodies and parenthesised parts. CalcularFiguras,
 * NumeroBotao and the two text helpers give the record range, page count and page-button numbers.
 */
#include "controls/SqlPaginacao.h"

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text.h"

#include <QRegularExpression>

namespace paginacao {

GrupoCampo grupoDoTipo(db::FieldType tipo)
{
    switch (tipo) {
    case db::FieldType::Unknown:
    // Unknown types are searched as text.
    case db::FieldType::Text:
    case db::FieldType::Memo:
        return GrupoCampo::Texto;
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
    case db::FieldType::Float:
    case db::FieldType::Numeric:
    case db::FieldType::Currency:
        return GrupoCampo::Numero;
    case db::FieldType::Boolean:
        return GrupoCampo::Booleano;
    case db::FieldType::Date:
    case db::FieldType::Time:
    case db::FieldType::Timestamp:
        return GrupoCampo::Data;
    case db::FieldType::Bytes:
        // Byte columns are never searched.
        return GrupoCampo::Nenhum;
    }
    // Reached only for a value outside the enum.
    return GrupoCampo::Nenhum;
}

QString LegendaSemSetas(const QString& legenda)
{
    QString sem = legenda;
    // Strips the sort arrow a caption carries, with its leading blank, so the caption compares
    // with the plain column name.
    sem.remove(QStringLiteral(" ↓"), Qt::CaseInsensitive);
    sem.remove(QStringLiteral(" ↑"), Qt::CaseInsensitive);
    return sem;
}

QStringList SepararTermos(const QString& texto)
{
    QStringList termos;
    QString atual;
    bool entreBarras = false;
    // A term is pushed only when non-empty, so runs of blanks or asterisks make no empty terms.
    const auto fecha = [&] {
        if (!atual.isEmpty())
            termos << atual;
        atual.clear();
    };
    // Example: "abc *12 |rua x|" gives the terms "abc", "12" and "rua x".
    for (const QChar c : rtl::trim(texto)) {
        if (c == u'|') {
            // "|a b|" is one term with its blank.
            if (entreBarras)
                fecha();
            // An opening bar does not end the pending term, so "ab|c d|" gives the single term
            // "abc d"; an unclosed bar keeps the rest, blanks included, as one term.
            entreBarras = !entreBarras;
        } else if (entreBarras) {
            atual += c;
        } else if (c == u'*' || c.isSpace()) {
            fecha();
        } else {
            atual += c;
        }
    }
    fecha();
    return termos;
}

bool TermoNumero(const QString& termo, QVariant* valor)
{
    qint64 inteiro = 0;
    // Both conversions reject zero, so only the literal "0" below counts: "00" matches no numeric
    // column.
    if (rtl::tryStrToInt64(termo, inteiro) && inteiro != 0) {
        if (valor)
            *valor = QVariant::fromValue<qlonglong>(inteiro);
        return true;
    }
    double decimal = 0;
    if (rtl::tryStrToFloat(termo, decimal) && decimal != 0) {
        if (valor) {
            rtl::Currency exato;
            // Money and quantities are typed with at most four decimals: keep them exact.
            if (rtl::tryStrToCurr(termo, exato) && exato.toDouble() == decimal)
                *valor = QVariant::fromValue(exato);
            else
                *valor = decimal;
        }
        return true;
    }
    if (termo == u"0") {
        if (valor)
            *valor = QVariant::fromValue<qlonglong>(0);
        return true;
    }
    return false;
}

bool TermoBooleano(const QString& termo, bool* valor)
{
    // Only a to z become capitals: "não" reads "NãO" and is no Boolean word, as the original had it.
    QString maiusculo = termo;
    for (QChar& c : maiusculo) {
        // ASCII-only capitals: "sim" and "true" read as true, "nao" in any case or "NÃO" typed in
        // capitals read as false.
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    static const QStringList verdadeiros = {QStringLiteral("SIM"), QStringLiteral("TRUE")};
    static const QStringList falsos = {QStringLiteral("NÃO"), QStringLiteral("NAO"), QStringLiteral("FALSE")};
    if (verdadeiros.contains(maiusculo)) {
        if (valor)
            *valor = true;
        return true;
    }
    if (falsos.contains(maiusculo)) {
        if (valor)
            *valor = false;
        return true;
    }
    return false;
}

bool TermoData(const QString& termo, db::FieldType tipo, QVariant* valor)
{
    rtl::TDateTime lido = 0;
    if (tipo == db::FieldType::Time) {
        // A time column accepts only a text read as a time.
        if (!rtl::tryStrToTime(termo, lido))
            return false;
        if (valor)
            *valor = rtl::toQTime(lido);
        return true;
    }
    // A bare time would be compared with a date column: only texts with a date part count here.
    if (rtl::tryStrToDate(termo, lido)) {
        if (valor)
            *valor = tipo == db::FieldType::Date ? QVariant(rtl::toQDate(lido)) : QVariant(rtl::toQDateTime(lido));
        return true;
    }
    // A text that is not a plain date is tried as date and time only when it has a slash.
    if (termo.contains(u'/') && rtl::tryStrToDateTime(termo, lido)) {
        if (valor)
            *valor = tipo == db::FieldType::Date ? QVariant(rtl::toQDate(lido)) : QVariant(rtl::toQDateTime(lido));
        return true;
    }
    return false;
}

namespace {

QString tipoSql(db::FieldType tipo)
{
    switch (tipo) {
    case db::FieldType::Date:
        return QStringLiteral("date");
    case db::FieldType::Time:
        return QStringLiteral("time");
    case db::FieldType::Timestamp:
        return QStringLiteral("timestamp");
    default:
        // Every type other than the three date kinds, numbers included, is cast to numeric.
        return QStringLiteral("numeric");
    }
}

// The comparison of a number or date by the operator; empty when the operator gives none.
QString condicaoOperador(const QString& operador, const QString& origem, const QString& valor, int contadorEntre)
{
    QString sinal;
    // Empty, "Contém" and "Igual" all give equality for numbers and dates.
    if (operador.isEmpty() || operador == u"Contém" || operador == u"Igual")
        sinal = QStringLiteral("=");
    else if (operador == u"Maior")
        sinal = QStringLiteral(">");
    else if (operador == u"Maior ou Igual")
        sinal = QStringLiteral(">=");
    else if (operador == u"Menor")
        sinal = QStringLiteral("<");
    else if (operador == u"Menor ou Igual")
        sinal = QStringLiteral("<=");
    else if (operador == u"Entre" && contadorEntre == 1)
        sinal = QStringLiteral(">=");
    else if (operador == u"Entre" && contadorEntre == 2)
        sinal = QStringLiteral("<=");
    else
        return {};
    // Example: ("Maior", "preco", "CAST(:f1 AS numeric)", 1) gives " preco > CAST(:f1 AS numeric)
    // ".
    return QStringLiteral(" %1 %2 %3 ").arg(origem, sinal, valor);
}

} // namespace

Filtro MontarFiltro(const QList<CampoPesquisa>& campos, const QString& textoPesquisar, const QString& campoPesquisar,
                    const QString& operador, const QString& prefixo)
{
    Filtro filtro;
    // Blank text yields an empty texto and no parameters, so AplicarFiltro leaves the statement as
    // it is.
    if (rtl::trim(textoPesquisar).isEmpty())
        return filtro;
    const bool entre = operador == u"Entre";
    // Counted across all terms and columns, so "Entre" with "10 20" over one numeric column gives
    // "preco >= :f1 and preco <= :f2" with the casts.
    int contadorEntre = 1;
    QStringList grupos;
    const auto parametro = [&](const QVariant& valor) {
        // Names are the prefix plus a running number from 1: with prefix "f", the first is "f1",
        // then "f2".
        const QString nome = prefixo + QString::number(filtro.parametros.size() + 1);
        filtro.parametros.append({nome, valor});
        return QLatin1Char(':') + nome;
    };
    for (const QString& termo : SepararTermos(textoPesquisar)) {
        QStringList condicoes;
        for (const CampoPesquisa& campo : campos) {
            if (!campo.visivel)
                continue;
            if (campoPesquisar != u"Todos" && campoPesquisar != campo.legenda)
                continue;
            switch (grupoDoTipo(campo.tipo)) {
            case GrupoCampo::Texto:
                if (operador == u"Igual")
                    condicoes << QStringLiteral(" %1 = %2 ").arg(campo.origem, parametro(termo));
                else if (operador.isEmpty() || operador == u"Contém")
                    condicoes << QStringLiteral(" %1 ilike %2 ")
                                     .arg(campo.origem, parametro(QLatin1Char('%') + termo + QLatin1Char('%')));
                break;
            case GrupoCampo::Numero: {
                QVariant valor;
                if (!TermoNumero(termo, &valor))
                    break;
                // The placeholder name is taken from the count before parametro runs, and
                // parametro runs only when the condition is kept, so both agree.
                const QString marca =
                    QStringLiteral("CAST(:%1 AS numeric)").arg(prefixo + QString::number(filtro.parametros.size() + 1));
                const QString condicao = condicaoOperador(operador, campo.origem, marca, contadorEntre);
                if (!condicao.isEmpty()) {
                    parametro(valor);
                    condicoes << condicao;
                    ++contadorEntre;
                }
                break;
            }
            case GrupoCampo::Booleano: {
                bool valor = false;
                if (TermoBooleano(termo, &valor))
                    condicoes << QStringLiteral(" %1 is %2 ")
                                     .arg(campo.origem, valor ? QStringLiteral("true") : QStringLiteral("false"));
                break;
            }
            case GrupoCampo::Data: {
                QVariant valor;
                if (!TermoData(termo, campo.tipo, &valor))
                    break;
                const QString marca =
                    QStringLiteral("CAST(:%1 AS %2)")
                        .arg(prefixo + QString::number(filtro.parametros.size() + 1), tipoSql(campo.tipo));
                const QString condicao = condicaoOperador(operador, campo.origem, marca, contadorEntre);
                if (!condicao.isEmpty()) {
                    parametro(valor);
                    condicoes << condicao;
                    ++contadorEntre;
                }
                break;
            }
            case GrupoCampo::Nenhum:
                break;
            }
        }
        // A term that fits no column is dropped, not turned into a condition that matches nothing.
        if (condicoes.isEmpty())
            continue;
        // Example without "Entre": terms "x" and "5" over text column nome and numeric column qtd
        // give "( nome ilike :f1 ) and ( nome ilike :f2 or qtd = CAST(:f3 AS numeric) )".
        if (entre)
            grupos << condicoes.join(QStringLiteral(" and "));
        else
            grupos << QStringLiteral("( ") + condicoes.join(QStringLiteral(" or ")) + QStringLiteral(" )");
    }
    filtro.texto = grupos.join(QStringLiteral(" and "));
    return filtro;
}

// ---- Where the clauses of a statement are ------------------------------------------------------------------

namespace {

struct Palavra {
    qsizetype inicio = 0;
    qsizetype fim = 0;
    // Held in capitals so keywords compare regardless of how they were typed.
    QString texto; // in capitals
};

bool letraIdentificador(QChar c)
{
    // '$' counts as part of a word, so a '$' inside an identifier does not open a dollar quote.
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Past quoted text, quoted identifiers, dollar-quoted bodies and comments that start at `i`; `i` otherwise.
qsizetype pularCitacao(const QString& sql, qsizetype i)
{
    const qsizetype n = sql.size();
    const QChar c = sql.at(i);
    if (c == u'\'' || c == u'"') {
        // An E'...' string lets a backslash skip the next character, but only when the E is not
        // the end of a longer identifier.
        const bool escape = c == u'\'' && i > 0 && (sql.at(i - 1) == u'E' || sql.at(i - 1) == u'e') &&
                            (i < 2 || !letraIdentificador(sql.at(i - 2)));
        qsizetype j = i + 1;
        while (j < n) {
            if (escape && sql.at(j) == u'\\') {
                j += 2;
                continue;
            }
            if (sql.at(j) == c) {
                // A doubled quote is an embedded quote, not the end of the text.
                if (j + 1 < n && sql.at(j + 1) == c) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        // An unterminated quote hides the rest of the statement.
        return n;
    }
    if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
        const qsizetype fim = sql.indexOf(u'\n', i);
        // A line comment ends after its newline, or at the end of the text.
        return fim < 0 ? n : fim + 1;
    }
    if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
        int nivel = 0;
        qsizetype j = i;
        while (j < n) {
            if (sql.at(j) == u'/' && j + 1 < n && sql.at(j + 1) == u'*') {
                ++nivel;
                j += 2;
            } else if (sql.at(j) == u'*' && j + 1 < n && sql.at(j + 1) == u'/') {
                j += 2;
                if (--nivel == 0)
                    return j;
            } else {
                ++j;
            }
        }
        return n;
    }
    // "$$" or "$tag$" opens a body only after a non-word character; the body runs to the same tag,
    // or to the end when it never closes.
    if (c == u'$' && (i == 0 || !letraIdentificador(sql.at(i - 1)))) {
        static const QRegularExpression marca(QStringLiteral(R"(\$([A-Za-z_][A-Za-z0-9_]*)?\$)"));
        const auto m =
            marca.match(sql, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (m.hasMatch()) {
            const QString tag = m.captured(0);
            const qsizetype fim = sql.indexOf(tag, i + tag.size());
            return fim < 0 ? n : fim + tag.size();
        }
    }
    // Returning i unchanged tells the caller nothing was skipped.
    return i;
}

// The words of the statement outside parentheses, quotes and comments.
QList<Palavra> palavrasDoTopo(const QString& sql)
{
    QList<Palavra> palavras;
    const qsizetype n = sql.size();
    int nivel = 0;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype depois = pularCitacao(sql, i);
        if (depois != i) {
            i = depois;
            continue;
        }
        const QChar c = sql.at(i);
        if (c == u'(') {
            ++nivel;
            ++i;
        } else if (c == u')') {
            --nivel;
            ++i;
        } else if ((c.isLetter() || c == u'_') &&
                   (i == 0 || !(letraIdentificador(sql.at(i - 1)) || sql.at(i - 1) == u'.'))) {
            qsizetype j = i;
            while (j < n && letraIdentificador(sql.at(j)))
                ++j;
            // Words inside parentheses are passed over but not kept, so a sub-select's WHERE or
            // ORDER BY is ignored.
            if (nivel == 0)
                palavras.append({i, j, sql.mid(i, j - i).toUpper()});
            i = j;
        } else {
            ++i;
        }
    }
    return palavras;
}

bool seguidaDeBy(const QList<Palavra>& palavras, int k)
{
    // ORDER and GROUP count as clauses only when the next top-level word is BY.
    return k + 1 < palavras.size() && palavras.at(k + 1).texto == u"BY";
}

// Start of the first top-level clause that follows the WHERE part, from word `desde` on; -1 when none.
qsizetype inicioDaCauda(const QList<Palavra>& palavras, int desde, bool incluirGrupo)
{
    for (int k = desde; k < palavras.size(); ++k) {
        const QString& p = palavras.at(k).texto;
        // AplicarFiltro passes incluirGrupo so the condition ends before GROUP BY, HAVING or
        // WINDOW; DefinirOrderBy does not, since ORDER BY goes after those.
        if ((incluirGrupo && ((p == u"GROUP" && seguidaDeBy(palavras, k)) || p == u"HAVING" || p == u"WINDOW")) ||
            (p == u"ORDER" && seguidaDeBy(palavras, k)) || p == u"LIMIT" || p == u"OFFSET" || p == u"FETCH" ||
            p == u"FOR")
            return palavras.at(k).inicio;
    }
    return -1;
}

// The statement without trailing blanks and semicolons, so clauses can follow it.
QString semFinal(const QString& sql)
{
    qsizetype fim = sql.size();
    // Example: "select 1 ;  " becomes "select 1".
    while (fim > 0 && (sql.at(fim - 1).isSpace() || sql.at(fim - 1) == u';'))
        --fim;
    return sql.left(fim);
}

} // namespace

QString AplicarFiltro(const QString& sql, const QString& filtro)
{
    if (filtro.isEmpty())
        return sql;
    const QString base = semFinal(sql);
    const QList<Palavra> palavras = palavrasDoTopo(base);
    int where = -1;
    for (int k = 0; k < palavras.size(); ++k) {
        if (palavras.at(k).texto == u"WHERE") {
            where = k;
            break;
        }
    }
    // The tail is searched after WHERE when there is one, so words inside the condition before it
    // are not mistaken for clauses.
    const qsizetype cauda = inicioDaCauda(palavras, where < 0 ? 0 : where + 1, true);
    const qsizetype fimCondicao = cauda < 0 ? base.size() : cauda;
    const QString resto = cauda < 0 ? QString() : base.mid(cauda);
    if (where < 0) {
        // Example: "select * from t order by a" with filter F gives "select * from t", then "where
        // F", then "order by a", on three lines.
        return base.left(fimCondicao).trimmed() + QStringLiteral("\n where ") + filtro +
               (resto.isEmpty() ? QString() : QStringLiteral("\n") + resto);
    }
    // The designed condition stays whole: an "or" in it must not swallow the search.
    const qsizetype inicioCondicao = palavras.at(where).fim;
    // Example: "where a=1 or b=2" with filter F becomes "where ( a=1 or b=2 )" followed by "and F"
    // on the next line.
    const QString condicao = base.mid(inicioCondicao, fimCondicao - inicioCondicao).trimmed();
    return base.left(inicioCondicao) + QStringLiteral(" ( ") + condicao + QStringLiteral(" )\n and ") + filtro +
           (resto.isEmpty() ? QString() : QStringLiteral("\n") + resto);
}

QString DefinirOrderBy(const QString& sql, const QString& ordem)
{
    // Any existing top-level ORDER BY is removed first, so the new one replaces it.
    const QString base = semFinal(SemOrderBy(sql));
    const QList<Palavra> palavras = palavrasDoTopo(base);
    const qsizetype cauda = inicioDaCauda(palavras, 0, false);
    const QString clausula = QStringLiteral("ORDER BY ") + ordem;
    if (cauda < 0)
        return base + QStringLiteral("\n") + clausula;
    // Example: "select * from t limit 10" with "a" gives "select * from t ORDER BY a" and then
    // "limit 10" on the next line.
    return base.left(cauda) + clausula + QStringLiteral("\n") + base.mid(cauda);
}

QString SemOrderBy(const QString& sql)
{
    const QString base = semFinal(sql);
    const QList<Palavra> palavras = palavrasDoTopo(base);
    for (int k = 0; k < palavras.size(); ++k) {
        if (palavras.at(k).texto == u"ORDER" && seguidaDeBy(palavras, k)) {
            const qsizetype inicio = palavras.at(k).inicio;
            qsizetype fim = base.size();
            // The clause runs to the next LIMIT, OFFSET, FETCH or FOR, or to the end; only the
            // first top-level ORDER BY is removed.
            for (int j = k + 2; j < palavras.size(); ++j) {
                const QString& p = palavras.at(j).texto;
                if (p == u"LIMIT" || p == u"OFFSET" || p == u"FETCH" || p == u"FOR") {
                    fim = palavras.at(j).inicio;
                    break;
                }
            }
            return base.left(inicio) + base.mid(fim);
        }
    }
    // Even without an ORDER BY, trailing blanks and semicolons are dropped.
    return base;
}

QPair<QString, QString> SepararOrdenacao(const QString& ordem)
{
    // Example: "nome desc" gives ("nome", "DESC"); "nome" gives ("nome", "").
    static const QRegularExpression direcao(QStringLiteral(R"(^(.*?)\s+(ASC|DESC)\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = direcao.match(ordem.trimmed());
    if (m.hasMatch())
        return {m.captured(1).trimmed(), m.captured(2).toUpper()};
    return {ordem.trimmed(), QString()};
}

Figuras CalcularFiguras(int totalRegistros, int paginaAtual, int itensPorPagina)
{
    Figuras f;
    if (itensPorPagina <= 0)
        return f;
    // Rounds up: 45 records at 20 per page give 3 pages.
    f.paginaTotal = (totalRegistros + itensPorPagina - 1) / itensPorPagina;
    if (totalRegistros <= 0)
        return f; // nothing found: "de 0 até 0 de 0"
    // Page 0 or 1 both start at record 1.
    f.registroInicial = paginaAtual < 2 ? 1 : (paginaAtual - 1) * itensPorPagina + 1;
    // Example: 45 records, 20 per page: page 2 shows 21 to 40, page 3 shows 41 to 45.
    f.registroFinal = paginaAtual == f.paginaTotal ? totalRegistros : f.registroInicial + itensPorPagina - 1;
    // Caps the last record for a page past the last one.
    if (f.registroFinal > totalRegistros)
        f.registroFinal = totalRegistros;
    return f;
}

int NumeroBotao(int botao, int pagina, int total)
{
    // Example with 10 pages: on page 9, button 1 shows 6; on page 5, button 1 shows 3, so button 3
    // shows 5; on pages 1 to 3 the buttons show their own numbers.
    if (pagina > total - 3)
        return botao + total - 5; // the last five pages
    if (pagina > 3)
        return botao + pagina - 3; // the current page in the middle
    return botao;
}

QString TextoTotalRegistros(int inicial, int final, int total)
{
    return QStringLiteral("Mostrando de %1 até %2 de %3 registros").arg(inicial).arg(final).arg(total);
}

QString TextoTotalPagina(int pagina, int total)
{
    return QStringLiteral("Pagina %1 / %2").arg(pagina).arg(total);
}

} // namespace paginacao
