#include "Compartilhados/ORM/vxPoolQuery.h"

#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/rtl/DateTime.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlError>
#include <atomic>
#include <vector>

// ---- Binding --------------------------------------------------------------------------------------------------

db::Param ParaParametroDb(const TvxParam& t)
{
    db::Param p(t.Nome);
    const Variant& v = t.Valor;
    if (v.isNullOrEmpty()) {
        p.setNull(t.Tipo);
        return p;
    }
    switch (t.Tipo) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
        p.setInteger(v.toInt64());
        break;
    case db::FieldType::Float:
    case db::FieldType::Numeric:
    case db::FieldType::Currency:
        if (v.tipo() == Variant::Tipo::Currency)
            p.setCurrency(v.toCurrency());
        else
            p.setFloat(v.toDouble());
        break;
    case db::FieldType::Boolean:
        p.setBoolean(v.toBoolean());
        break;
    case db::FieldType::Date:
        p.setDate(rtl::toQDate(v.toDateTime()));
        break;
    case db::FieldType::Time:
        p.setTime(rtl::toQTime(v.toDateTime()));
        break;
    case db::FieldType::Timestamp:
        p.setDateTime(rtl::toQDateTime(v.toDateTime()));
        break;
    case db::FieldType::Bytes:
        p.setBytes(v.toBytes());
        break;
    default:
        p.setText(v.toString());
        break;
    }
    return p;
}

void VinculaParametros(QSqlQuery& query, const db::detail::ParsedStatement& comando, const TvxParams& AParams,
                       db::Driver driver)
{
    // A bulk insert carries tens of thousands of parameters: look them up by name, not by scanning the list.
    QHash<QString, const TvxParam*> porNome;
    porNome.reserve(AParams.size());
    for (const TvxParam& p : AParams) {
        const QString chave = p.Nome.toLower();
        if (!porNome.contains(chave)) // the first of a repeated name wins, as a scan would
            porNome.insert(chave, &p);
    }
    std::vector<QVariant> valores(size_t(comando.names.size()), QVariant(QMetaType::fromType<QString>()));
    for (qsizetype i = 0; i < comando.names.size(); ++i) {
        if (const TvxParam* p = porNome.value(comando.names[i].toLower()))
            valores[size_t(i)] = db::detail::bindValue(ParaParametroDb(*p), driver);
    }
    for (qsizetype pos = 0; pos < comando.bindOrder.size(); ++pos)
        query.bindValue(int(pos), valores[size_t(comando.bindOrder[pos])]);
}

// ---- Prepared query -------------------------------------------------------------------------------------------

TvxQueryPreparada::TvxQueryPreparada(std::shared_ptr<db::Connection> clone, db::Connection& conn, const QString& sql)
    : FClone(std::move(clone)), FConn(conn), FSql(sql), FComando(db::detail::parseParameters(sql, conn.driver())),
      FLeitura(db::detail::isReadOnlyStatement(FComando.text, conn.driver()))
{
    Prepara();
}

TvxQueryPreparada::~TvxQueryPreparada() = default;

void TvxQueryPreparada::Prepara()
{
    // Preparing changes nothing on the server, so a dead link is reopened and the preparation sent again.
    // The old handle is gone before the query is replaced: nothing is sent on the dead link.
    db::detail::withReconnect(FConn, true, [&] {
        FQuery = QSqlQuery(FConn.database());
        FQuery.setForwardOnly(true);
        if (!FQuery.prepare(FComando.text))
            db::detail::raise(FConn, FQuery.lastError());
    });
    FGeracao = FConn.generation();
}

QSqlQuery& TvxQueryPreparada::Executa(const TvxParams& AParams)
{
    if (Obsoleta() || FConn.isLinkDown())
        Prepara();
    const auto executa = [&] {
        VinculaParametros(FQuery, FComando, AParams, FConn.driver());
        if (!FQuery.exec())
            db::detail::raise(FConn, FQuery.lastError());
    };
    try {
        executa();
    } catch (const db::Error& e) {
        if (!db::detail::mayRepeat(FConn, e, FLeitura))
            throw;
        Prepara();
        executa();
    }
    return FQuery;
}

void TvxQueryPreparada::Limpa()
{
    if (!Obsoleta())
        FQuery.finish();
}

// ---- Pool state -----------------------------------------------------------------------------------------------

namespace {

struct Entrada {
    QString Chave;
    QString Conexao; // id of the connection the caller gave
    std::unique_ptr<TvxQueryPreparada> Query;
    bool EmUso = false;
    quint64 Uso = 0;
    quint64 Thread = 0;
};

struct EstadoPool {
    QMutex lock;
    std::vector<std::unique_ptr<Entrada>> entradas;
    quint64 contador = 0;
    QHash<QString, quint64> donos;                          // connection id -> thread that owns it
    QSet<QString> estrangeiras;                             // "id|thread": known not to be that thread's
    QHash<QString, std::shared_ptr<db::Connection>> clones; // "id|thread" -> that thread's clone
    QSet<quint64> vivas;                                    // threads that used the pool and have not ended
};

// Never freed: threads that end after main() returns still find it.
EstadoPool& estado()
{
    static EstadoPool* e = new EstadoPool;
    return *e;
}

std::atomic<quint64> proximaThread{1};

// Lives as long as its thread; at the thread's end its idle queries and its clones are dropped.
struct GuardaThread {
    quint64 id = proximaThread.fetch_add(1);
    GuardaThread()
    {
        EstadoPool& e = estado();
        QMutexLocker trava(&e.lock);
        e.vivas.insert(id);
    }
    ~GuardaThread();
};

thread_local GuardaThread guardaThread;

QString chaveClone(const QString& conexao, quint64 thread)
{
    return conexao + QLatin1Char('|') + QString::number(thread, 16);
}

// Removes entries matching `remover` from the list, moving them to `fora` so they are freed outside the lock.
template <class F> void removeEntradas(EstadoPool& e, std::vector<std::unique_ptr<Entrada>>& fora, F&& remover)
{
    for (size_t i = e.entradas.size(); i-- > 0;) {
        if (remover(*e.entradas[i])) {
            fora.push_back(std::move(e.entradas[i]));
            e.entradas.erase(e.entradas.begin() + qsizetype(i));
        }
    }
}

GuardaThread::~GuardaThread()
{
    EstadoPool& e = estado();
    std::vector<std::shared_ptr<db::Connection>> clones; // freed after the queries below
    std::vector<std::unique_ptr<Entrada>> fora;
    {
        QMutexLocker trava(&e.lock);
        e.vivas.remove(id);
        removeEntradas(e, fora, [this](const Entrada& x) { return x.Thread == id && !x.EmUso; });
        const QString sufixo = QLatin1Char('|') + QString::number(id, 16);
        for (auto it = e.clones.begin(); it != e.clones.end();) {
            if (it.key().endsWith(sufixo)) {
                clones.push_back(it.value());
                it = e.clones.erase(it);
            } else {
                ++it;
            }
        }
    }
    fora.clear();
}

// Frees idle entries of ended threads and trims the calling thread to the limit (lock held).
void limpaPool(EstadoPool& e, quint64 atual, std::vector<std::unique_ptr<Entrada>>& fora)
{
    removeEntradas(e, fora,
                   [&](const Entrada& x) { return x.Thread != atual && !x.EmUso && !e.vivas.contains(x.Thread); });
    int n = 0;
    for (const auto& x : e.entradas)
        if (x->Thread == atual)
            ++n;
    while (n > TvxPoolQuery::LimitePorThread) {
        size_t alvo = e.entradas.size();
        for (size_t i = 0; i < e.entradas.size(); ++i) {
            const Entrada& x = *e.entradas[i];
            if (x.Thread == atual && !x.EmUso && (alvo == e.entradas.size() || x.Uso < e.entradas[alvo]->Uso))
                alvo = i;
        }
        if (alvo == e.entradas.size())
            break; // every one is in use: the thread keeps more for now
        fora.push_back(std::move(e.entradas[alvo]));
        e.entradas.erase(e.entradas.begin() + qsizetype(alvo));
        --n;
    }
}

// The connection the calling thread must use for `conn`: the connection itself on its own thread, else
// this thread's clone (created and opened on first use). `clone` receives the clone when there is one.
db::Connection& conexaoDaThread(db::Connection& conn, std::shared_ptr<db::Connection>& clone)
{
    EstadoPool& e = estado();
    const quint64 atual = TvxPoolQuery::ThreadAtual();
    const QString id = conn.connectionName();
    const QString chave = chaveClone(id, atual);
    {
        QMutexLocker trava(&e.lock);
        const auto dono = e.donos.constFind(id);
        if (dono != e.donos.constEnd() && dono.value() == atual)
            return conn;
        if (auto c = e.clones.value(chave)) {
            clone = c;
            return *c;
        }
        if (dono == e.donos.constEnd() && !e.estrangeiras.contains(chave)) {
            trava.unlock();
            // Only the owning thread gets a valid handle; record the answer so the question is asked once.
            const bool minha = conn.database().isValid();
            trava.relock();
            if (minha) {
                e.donos.insert(id, atual);
                return conn;
            }
            e.estrangeiras.insert(chave);
        }
    }
    auto novo = std::shared_ptr<db::Connection>(conn.clone());
    novo->open();
    QMutexLocker trava(&e.lock);
    e.clones.insert(chave, novo);
    clone = novo;
    return *novo;
}

} // namespace

// ---- Pool operations ------------------------------------------------------------------------------------------

quint64 TvxPoolQuery::ThreadAtual()
{
    return guardaThread.id;
}

QString TvxPoolQuery::MontaChavePool(const db::Connection& conn, const QString& sql)
{
    return conn.connectionName() + QLatin1Char('|') +
           QString::number(ThreadAtual(), 16).toUpper().rightJustified(8, QLatin1Char('0')) + QLatin1Char('|') + sql;
}

bool TvxPoolQuery::ThreadAtiva(quint64 thread)
{
    EstadoPool& e = estado();
    QMutexLocker trava(&e.lock);
    return e.vivas.contains(thread);
}

void TvxPoolQuery::RegistraDono(const db::Connection& conn)
{
    EstadoPool& e = estado();
    const quint64 atual = ThreadAtual();
    QMutexLocker trava(&e.lock);
    e.donos.insert(conn.connectionName(), atual);
}

TvxQueryPreparada* TvxPoolQuery::ObterQuery(db::Connection& conn, const QString& sql, bool privado)
{
    if (privado || LimitePorThread < 1) {
        std::shared_ptr<db::Connection> clone;
        db::Connection& c = conexaoDaThread(conn, clone);
        return new TvxQueryPreparada(clone, c, sql);
    }
    EstadoPool& e = estado();
    const QString chave = MontaChavePool(conn, sql);
    const quint64 atual = ThreadAtual();
    const QString id = conn.connectionName();
    std::vector<std::unique_ptr<Entrada>> mortas; // freed outside the lock
    {
        QMutexLocker trava(&e.lock);
        // Idle entries of this thread prepared on a link that has since been replaced are dead: drop them.
        // Only this thread's entries are looked at: their connection is this thread's own.
        removeEntradas(e, mortas, [&](const Entrada& x) {
            return !x.EmUso && x.Thread == atual && x.Conexao == id && x.Query->Obsoleta();
        });
        for (auto& x : e.entradas) {
            if (!x->EmUso && x->Chave == chave) {
                x->EmUso = true;
                x->Uso = ++e.contador;
                return x->Query.get();
            }
        }
    }
    // Prepared outside the lock: other threads do not wait on this server round trip.
    std::shared_ptr<db::Connection> clone;
    db::Connection& c = conexaoDaThread(conn, clone);
    auto entrada = std::make_unique<Entrada>();
    entrada->Query = std::make_unique<TvxQueryPreparada>(clone, c, sql);
    entrada->Chave = chave;
    entrada->Conexao = conn.connectionName();
    entrada->EmUso = true;
    entrada->Thread = atual;
    TvxQueryPreparada* q = entrada->Query.get();
    std::vector<std::unique_ptr<Entrada>> fora;
    {
        QMutexLocker trava(&e.lock);
        entrada->Uso = ++e.contador;
        e.entradas.push_back(std::move(entrada));
        limpaPool(e, atual, fora);
    }
    return q;
}

void TvxPoolQuery::LiberarQuery(TvxQueryPreparada* query)
{
    if (!query)
        return;
    bool falhou = false;
    try {
        query->Limpa();
    } catch (...) {
        falhou = true;
    }
    EstadoPool& e = estado();
    std::vector<std::unique_ptr<Entrada>> fora;
    bool achou = false;
    {
        QMutexLocker trava(&e.lock);
        for (size_t i = 0; i < e.entradas.size(); ++i) {
            if (e.entradas[i]->Query.get() != query)
                continue;
            achou = true;
            if (falhou) {
                fora.push_back(std::move(e.entradas[i]));
                e.entradas.erase(e.entradas.begin() + qsizetype(i));
            } else {
                e.entradas[i]->EmUso = false;
            }
            break;
        }
    }
    if (!achou)
        delete query; // a private query, or one whose connection was dropped while it was held
}

void TvxPoolQuery::LiberarConexao(const db::Connection& conn)
{
    EstadoPool& e = estado();
    const QString id = conn.connectionName();
    std::vector<std::shared_ptr<db::Connection>> clones;
    std::vector<std::unique_ptr<Entrada>> fora;
    {
        QMutexLocker trava(&e.lock);
        for (size_t i = e.entradas.size(); i-- > 0;) {
            Entrada& x = *e.entradas[i];
            if (x.Conexao != id)
                continue;
            if (x.EmUso)
                (void)x.Query.release(); // left to its holder, whose LiberarQuery frees it
            fora.push_back(std::move(e.entradas[i]));
            e.entradas.erase(e.entradas.begin() + qsizetype(i));
        }
        const QString prefixo = id + QLatin1Char('|');
        for (auto it = e.clones.begin(); it != e.clones.end();) {
            if (it.key().startsWith(prefixo)) {
                clones.push_back(it.value());
                it = e.clones.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = e.estrangeiras.begin(); it != e.estrangeiras.end();) {
            if (it->startsWith(prefixo))
                it = e.estrangeiras.erase(it);
            else
                ++it;
        }
        e.donos.remove(id);
    }
    fora.clear();
}

int TvxPoolQuery::Entradas()
{
    EstadoPool& e = estado();
    QMutexLocker trava(&e.lock);
    return int(e.entradas.size());
}

int TvxPoolQuery::EntradasDaThread()
{
    EstadoPool& e = estado();
    const quint64 atual = ThreadAtual();
    QMutexLocker trava(&e.lock);
    int n = 0;
    for (const auto& x : e.entradas)
        if (x->Thread == atual)
            ++n;
    return n;
}

int TvxPoolQuery::ClonesAbertos()
{
    EstadoPool& e = estado();
    QMutexLocker trava(&e.lock);
    return int(e.clones.size());
}
