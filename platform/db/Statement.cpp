/*
 * Runs single statements with bound parameters and turns Qt SQL errors into db::Error. run()
 * parses ":name" parameters, decides from the first keyword whether the statement only reads, and
 * hands runOnce() to withReconnect(). runOnce() executes directly when there are no parameters;
 * otherwise it prepares the statement and binds each placeholder through bindValue(). Any failure
 * goes through raise(), which builds the message with serverMessage() and classifies the error,
 * and mayRepeat() then decides whether a second attempt is allowed.
 */
#include "platform/db/Statement.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace db::detail {

namespace {

QString currencyText(rtl::Currency c)
{
    const qint64 raw = c.raw();
    // Raw counts ten-thousandths. The magnitude is taken as -(raw + 1) + 1 in unsigned arithmetic,
    // so the most negative value does not overflow. E.g. raw -12345 gives "-1.2345" and raw 5
    // gives "0.0005".
    const quint64 mag = raw < 0 ? quint64(-(raw + 1)) + 1 : quint64(raw);
    QString s = QString::number(mag / 10000) + u'.' + QStringLiteral("%1").arg(mag % 10000, 4, 10, QChar(u'0'));
    return raw < 0 ? u'-' + s : s;
}

QString offsetText(int seconds)
{
    // E.g. -10800 seconds gives "-03:00"; leftover seconds below a minute are dropped.
    const QChar sign = seconds < 0 ? u'-' : u'+';
    seconds = std::abs(seconds);
    return QStringLiteral("%1%2:%3")
        .arg(sign)
        .arg(seconds / 3600, 2, 10, QChar(u'0'))
        .arg((seconds % 3600) / 60, 2, 10, QChar(u'0'));
}

bool looksLost(const QSqlError& e, Driver driver)
{
    const QString code = e.nativeErrorCode();
    // PostgreSQL errors are matched by SQLSTATE prefix, and MariaDB errors by a fixed list of
    // native error numbers.
    if (driver == Driver::PostgreSQL)
        return code.startsWith(u"08") || code.startsWith(u"57P0");
    return code == u"2006" || code == u"2013" || code == u"2055" || code == u"1927" || code == u"4031";
}

// The server ended the session (shutdown, a terminated or killed session, an idle timeout) or the statement
// never left the client: nothing of it stayed on the server.
bool sessionEndedByServer(const QString& code, Driver driver)
{
    // A narrower test than looksLost(): these are the only codes for which mayRepeat() allows
    // repeating a statement that writes.
    if (driver == Driver::PostgreSQL)
        return code.startsWith(u"57P");
    return code == u"1927" || code == u"2006" || code == u"4031";
}

QSqlQuery runOnce(Connection& connection, const ParsedStatement& statement, const Params& params, bool forwardOnly)
{
    QSqlQuery q(connection.database());
    q.setForwardOnly(forwardOnly);
    if (statement.names.isEmpty()) {
        if (!q.exec(statement.text))
            raise(connection, q.lastError());
        return q;
    }
    if (!q.prepare(statement.text))
        raise(connection, q.lastError());
    const Driver driver = connection.driver();
    for (int index : statement.bindOrder) {
        // A name missing from params binds a null, string-typed value in its place.
        const Param* p = params.find(statement.names.at(index));
        q.addBindValue(p ? bindValue(*p, driver) : QVariant(QMetaType::fromType<QString>()));
    }
    if (!q.exec())
        raise(connection, q.lastError());
    return q;
}

} // namespace

QVariant bindValue(const Param& param, Driver driver)
{
    const QVariant& v = param.value();
    // A null still carries a type chosen from the parameter's FieldType, so the driver receives a
    // typed null; unlisted types become a null string.
    if (v.isNull()) {
        switch (param.type()) {
        case FieldType::Integer: return QVariant(QMetaType::fromType<int>());
        case FieldType::LargeInt: return QVariant(QMetaType::fromType<qlonglong>());
        case FieldType::Float:
        case FieldType::Numeric:
        case FieldType::Currency: return QVariant(QMetaType::fromType<double>());
        case FieldType::Boolean: return QVariant(QMetaType::fromType<bool>());
        case FieldType::Bytes: return QVariant(QMetaType::fromType<QByteArray>());
        default: return QVariant(QMetaType::fromType<QString>());
        }
    }
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: return v.toTime().toString(u"hh:mm:ss.zzz");
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (driver == Driver::PostgreSQL) {
            // Wall clock plus offset: a timestamp column keeps the wall clock, timestamptz the instant.
            return dt.toString(u"yyyy-MM-dd hh:mm:ss.zzz") + offsetText(dt.offsetFromUtc());
        }
        // MariaDB sessions run in the program's offset (set at connect), so local wall clock is exact.
        return dt.toLocalTime().toString(u"yyyy-MM-dd hh:mm:ss.zzz");
    }
    // Shortest round-trip text, so 0.1 is sent as "0.1" rather than a long binary expansion.
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    // Smaller integer types and Long widen to qlonglong, while ULong and ULongLong widen to
    // qulonglong.
    case QMetaType::LongLong: return QVariant::fromValue(v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: return QVariant::fromValue(v.toULongLong());
    default:
        if (v.metaType() == QMetaType::fromType<rtl::Currency>())
            return currencyText(v.value<rtl::Currency>());
        return v;
    }
}

// The failures a shop meets when connecting, said in Portuguese: libpq and the MariaDB client speak English
// ("Connection refused … Is the server running on that host …"). A message not listed stays as the server
// sent it.
namespace {
QString inPortuguese(const QString& text)
{
    static const struct {
        const char* pattern;
        const char* portuguese; // \1: the name the pattern caught
    } known[] = {
        {"timeout expired|Can't connect to (MySQL )?server on .*\\(110\\)", "o servidor não respondeu a tempo"},
        {"could not translate host name|Unknown (MySQL )?server host|Name or service not known",
         "o nome do servidor não foi encontrado na rede"},
        {"No route to host|Network is unreachable|Can't connect to (MySQL )?server on .*\\(113\\)",
         "o servidor não pode ser alcançado pela rede"},
        {"Connection refused|Can't connect to (MySQL )?server on",
         "o servidor recusou a conexão (o banco de dados não está em execução nesse endereço e porta)"},
        {"password authentication failed for user \"([^\"]*)\"", "a senha do usuário \"\\1\" foi recusada"},
        {"Access denied for user '([^']*)'", "o usuário \"\\1\" ou a sua senha foram recusados"},
        {"no password supplied", "o servidor pede uma senha e nenhuma foi informada"},
        {"database \"([^\"]*)\" does not exist|Unknown database '([^']*)'",
         "o banco de dados \"\\1\\2\" não existe nesse servidor"},
        {"role \"([^\"]*)\" does not exist", "o usuário \"\\1\" não existe nesse servidor"},
        {"no pg_hba.conf entry",
         "o servidor não aceita conexões deste computador com esse usuário e banco (pg_hba.conf)"},
        {"too many clients|remaining connection slots|Too many connections",
         "o servidor já atende o número máximo de conexões"},
        {"the database system is starting up", "o servidor ainda está iniciando"},
        {"the database system is shutting down", "o servidor está sendo desligado"},
        {"server closed the connection unexpectedly|Lost connection to (MySQL )?server|server has gone away",
         "o servidor encerrou a conexão"},
    };
    // The first pattern that matches wins, so order matters. The timeout and unreachable-network
    // entries for a connect error come before the general connect entry that would also match
    // them.
    for (const auto& k : known) {
        const QRegularExpression re(QString::fromUtf8(k.pattern));
        const QRegularExpressionMatch m = re.match(text);
        if (!m.hasMatch())
            continue;
        QString out = QString::fromUtf8(k.portuguese);
        // Placeholders \1 and \2 take capture groups 1 and 2, and a group that did not take part
        // is empty. So "\1\2" in the database entry yields whichever alternative matched.
        for (int i = 1; i <= 2; ++i)
            out.replace(QStringLiteral("\\%1").arg(i), m.captured(i));
        return out;
    }
    return text;
}
} // namespace

QString serverMessage(const QSqlError& error, const QString& password)
{
    // Prefers the server's text, then the driver's text, then a fixed message.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Erro desconhecido do banco de dados");
    // libpq prefixes server messages with "ERROR:  "; the user wants the message itself.
    static const QLatin1String prefixes[] = {QLatin1String("ERROR:"), QLatin1String("ERRO:"),
                                             QLatin1String("FATAL:")};
    for (const QLatin1String& p : prefixes) {
        if (text.startsWith(p)) {
            text = text.mid(p.size()).trimmed();
            break;
        }
    }
    // Cut only when the "(QPSQL:" suffix follows some text, so a message made of it alone is kept
    // whole.
    const qsizetype qpsql = text.lastIndexOf(QLatin1String("(QPSQL:"));
    if (qpsql > 0)
        text = text.left(qpsql).trimmed();
    text = inPortuguese(text);
    // Masking runs after translation, so a password captured into a translated message is hidden
    // too.
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("***"));
    return text;
}

void raise(Connection& connection, const QSqlError& error)
{
    const QString message = serverMessage(error, connection.settings().password);
    bool lost = looksLost(error, connection.driver());
    // An error with no native code counts as lost only when the connection is closed or a ping
    // fails. Short-circuit evaluation means the ping runs only for such errors.
    if (!lost && error.nativeErrorCode().isEmpty() && (!connection.isOpen() || !connection.ping()))
        lost = true; // no SQLSTATE at all: the link itself is gone
    if (lost) {
        connection.markBroken();
        throw Error(QStringLiteral("A conexão com o banco de dados foi perdida: ") + message,
                    Error::Kind::ConnectionLost, error.nativeErrorCode());
    }
    throw Error(message, Error::Kind::Statement, error.nativeErrorCode());
}

bool mayRepeat(const Connection& connection, const Error& error, bool readOnly)
{
    // All conditions must hold: the link is lost and down, no transaction is open, and the
    // statement either only reads or its session was ended by the server.
    return error.kind() == Error::Kind::ConnectionLost && connection.isLinkDown() &&
           connection.transactionDepth() == 0 &&
           (readOnly || sessionEndedByServer(error.serverCode(), connection.driver()));
}

QSqlQuery run(Connection& connection, const ParsedStatement& statement, const Params& params, bool forwardOnly)
{
    // Read from the parsed text, since placeholder substitution does not change the first keyword.
    const bool readOnly = isReadOnlyStatement(statement.text, connection.driver());
    return withReconnect(connection, readOnly,
                         [&] { return runOnce(connection, statement, params, forwardOnly); });
}

QSqlQuery run(Connection& connection, const QString& sql, const Params& params, bool forwardOnly)
{
    return run(connection, parseParameters(sql, connection.driver()), params, forwardOnly);
}

} // namespace db::detail
