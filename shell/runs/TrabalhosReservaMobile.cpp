#include "shell/runs/TrabalhosReservaMobile.h"

#include "platform/report/CupsServer.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace reservamobile {
namespace {

// "host:port" or "[v6]:port", as CupsServer::address() writes a server; the port's digits as written.
const QRegularExpression& padraoEndereco()
{
    static const QRegularExpression endereco(QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[^\\s/:\\[\\]]+):(\\d+)$"));
    return endereco;
}

// A name every machine gives itself: its own loopback.
bool nomeLocal(const QString& nome)
{
    QString host = nome.toLower();
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    return host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")) ||
           host == QLatin1String("localhost.localdomain") || host.startsWith(QLatin1String("127.")) ||
           host == QLatin1String("::1");
}

// The host to ask for machine `maquina`'s print server: as ETIQUETA_MAQUINAS maps it
// ("maquina=host[;maquina=host...]", names in any letter case, the host as given), else the name itself, which
// the name service resolves. Read at each use, so a change reaches the next settling.
QByteArray hostDaMaquina(const QString& maquina)
{
    const QString mapa = qEnvironmentVariable("ETIQUETA_MAQUINAS");
    for (const QString& par : mapa.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype igual = par.indexOf(u'=');
        if (igual > 0 && par.left(igual).trimmed().compare(maquina, Qt::CaseInsensitive) == 0)
            return par.mid(igual + 1).trimmed().toUtf8();
    }
    return maquina.toLower().toUtf8();
}

} // namespace

std::vector<TrabalhoCriado> trabalhosCriados(const QString& lista)
{
    std::vector<TrabalhoCriado> t;
    for (const QString& item : lista.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const qsizetype cerquilha = item.lastIndexOf(u'#');
        const int numero = cerquilha > 0 ? item.mid(cerquilha + 1).toInt() : 0;
        QString entrada = cerquilha > 0 ? item.left(cerquilha) : item;
        QByteArray marca;
        if (const qsizetype outra = entrada.lastIndexOf(u'#'); outra > 0) {
            marca = entrada.mid(outra + 1).toUtf8();
            entrada.truncate(outra);
        }
        t.push_back({entrada, numero, marca, item});
    }
    return t;
}

// Whether two entries name the same job: the same server, queue and number, and the same mark where both hold one.
bool mesmoTrabalho(const TrabalhoCriado& a, const TrabalhoCriado& b)
{
    return a.entrada == b.entrada && a.numero == b.numero &&
           (a.marca.isEmpty() || b.marca.isEmpty() || a.marca == b.marca);
}


// Whether a claim's list holds the jobs the print server created, written before their documents went (empty,
// or "<servidor>/<fila>#<n>"), rather than the jobs it accepted, written after ("<fila>#<n>": an earlier
// version's, or a print road that does not tell a job's creation), or nothing an earlier version wrote (NULL).
bool listaDeCriados(const QVariant& lista)
{
    if (lista.isNull())
        return false;
    const std::vector<TrabalhoCriado> t = trabalhosCriados(lista.toString());
    if (t.empty())
        return true;
    const QString& entrada = t.front().entrada;
    const QString servidor = entrada.left(std::max<qsizetype>(0, entrada.lastIndexOf(u'/')));
    return servidor.startsWith(u'/') || padraoEndereco().match(servidor).hasMatch();
}

QString textoTrabalhos(const std::vector<report::SentJob>& trabalhos)
{
    QStringList t;
    for (const report::SentJob& j : trabalhos)
        t << QStringLiteral("%1#%2").arg(j.printer).arg(j.id);
    return t.join(QStringLiteral(", "));
}

// `lista` with one more job, "<servidor>/<fila>#<marca>#<número>" (instances are the client's own: the server
// knows the queue). The mark tells the job from another one the server gives its number again.
QString comTrabalho(const QString& lista, const QByteArray& servidor, const QString& impressora, int numero,
                    const QByteArray& marca)
{
    const QString fila = QString::fromUtf8(servidor) + u'/' + impressora.section(u'/', 0, 0);
    const QString comMarca = marca.isEmpty() ? fila : fila + u'#' + QString::fromUtf8(marca);
    return (lista.isEmpty() ? QString() : lista + QStringLiteral(", ")) + comMarca + u'#' + QString::number(numero);
}


// A claim's jobs (made by station `estacao`, settled on machine `maquina`) grouped by the print server and
// queue to ask them of, each with its numbers. `semConsulta` hears why a job cannot be asked from here;
// `ondeCada` (when given) each job's group, in the list's order (none: npos).
std::vector<DestinoReservaMobile> destinosDosTrabalhos(const std::vector<TrabalhoCriado>& criados,
                                                       const QString& estacao, const QString& maquina,
                                                       QStringList& semConsulta,
                                                       std::vector<size_t>* ondeCada)
{
    const QByteArray proprio = report::CupsServer::address();
    std::vector<DestinoReservaMobile> destinos;
    for (const TrabalhoCriado& t : criados) {
        DestinoReservaMobile d = DestinoDaReservaMobile(t.entrada, estacao, maquina, proprio);
        if (t.numero < 1)
            d.semConsulta = QStringLiteral("o trabalho \"%1\" da reserva não tem número").arg(t.entrada);
        if (!d.semConsulta.isEmpty()) {
            semConsulta << d.semConsulta;
            if (ondeCada)
                ondeCada->push_back(size_t(-1));
            continue;
        }
        const auto mesmo = std::find_if(destinos.begin(), destinos.end(), [&](const DestinoReservaMobile& o) {
            return o.servidor == d.servidor && o.fila == d.fila;
        });
        if (ondeCada)
            ondeCada->push_back(size_t(mesmo - destinos.begin()));
        if (mesmo != destinos.end()) {
            mesmo->numeros.push_back(t.numero);
            mesmo->marcas.push_back(t.marca);
            continue;
        }
        d.numeros = {t.numero};
        d.marcas = {t.marca};
        destinos.push_back(std::move(d));
    }
    return destinos;
}


PelaChave pelaChave(const report::KeyAnswer& resposta, const DestinoReservaMobile& destino)
{
    PelaChave c;
    std::vector<report::JobAccount> contas(resposta.jobs.size());
    for (size_t k = 0; k < contas.size(); ++k)
        report::takeServerAnswer(contas[k], resposta.jobs[k]);
    const report::JobsOutcome o = report::decideJobs(contas);
    for (size_t k = 0; k < contas.size(); ++k) {
        const QString nome = QString::fromUtf8(destino.servidor) + u'/' + destino.fila + u'#' +
                             QString::number(resposta.jobs[k].id);
        if (o.each[k] == report::JobOutcome::Printed)
            c.impressos << nome;
        else if (o.each[k] == report::JobOutcome::Queued || o.each[k] == report::JobOutcome::OnItsWay)
            c.esperando << nome;
        c.comDocumento = c.comDocumento || o.each[k] == report::JobOutcome::Queued;
    }
    return c;
}

// What the claim's `reservafatos` says of job `texto` (as its list writes it), into `f`.
void lerFatos(const QString& fatos, const QString& texto, report::JobAccount& f)
{
    for (const QString& item : fatos.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const qsizetype igual = item.lastIndexOf(u'=');
        if (igual <= 0 || item.left(igual) != texto)
            continue;
        const QString fato = item.mid(igual + 1);
        if (fato == QLatin1String("outro"))
            f.otherJob = true;
        else if (fato == QLatin1String("imprimindo"))
            f.seenPrinting = true; // printing, or printed as an earlier build wrote it: not proof it printed whole
        else if (fato == QLatin1String("impresso"))
            f.seenPrinting = f.seenCompleted = true;
        else if (fato == QLatin1String("cancelado"))
            f.seenCancelled = true;
        else if (fato == QLatin1String("interrompido"))
            f.seenInterrupted = true;
        else if (fato.startsWith(QLatin1String("criado@")) && f.sentAtServer == 0)
            f.sentAtServer = fato.mid(7).toLongLong();
    }
}

// Whether the claim's `reservafatos` holds `fato` of job `texto` (as its list writes it).
bool temFato(const QString& fatos, const QString& texto, QLatin1String fato)
{
    return fatos.split(QStringLiteral(", "), Qt::SkipEmptyParts).contains(texto + u'=' + fato);
}

const QLatin1String fatoSemResposta("semresposta");

// What `f` holds that a station learned of job `texto`, as `reservafatos` writes it.
QStringList fatosDe(const QString& texto, const report::JobAccount& f)
{
    QStringList t;
    if (f.otherJob)
        t << texto + QStringLiteral("=outro");
    // Printed: "impresso"; and "imprimindo" as well, which an earlier build reads as printing or printed.
    if (f.seenPrinting)
        t << texto + QStringLiteral("=imprimindo");
    if (f.seenCompleted)
        t << texto + QStringLiteral("=impresso");
    if (f.seenCancelled)
        t << texto + QStringLiteral("=cancelado");
    if (f.seenInterrupted)
        t << texto + QStringLiteral("=interrompido");
    if (f.sentAtServer > 0)
        t << texto + QStringLiteral("=criado@") + QString::number(f.sentAtServer);
    return t;
}


// What became of each of `criados` (grouped by `destinosDosTrabalhos` into `destinos`, `ondeCada` each one's
// group), from its server's answer (`respostas`, one for each group, none when not asked), the claim's record
// and facts (`registro`), and this program's withdrawals. A job's times are its server's own: the database's and
// the stations' clocks play no part, and need not agree.
ApuracaoReserva apurarReserva(const std::vector<TrabalhoCriado>& criados, const RegistroReserva& registro,
                              const std::vector<DestinoReservaMobile>& destinos, const std::vector<size_t>& ondeCada,
                              const std::vector<report::KeyAnswer>& respostas, const QStringList& semConsulta)
{
    const QString& documentos = registro.documentos;
    const QString& recusados = registro.recusados;
    ApuracaoReserva a;
    a.semConsulta = semConsulta;
    const std::vector<TrabalhoCriado> registrados = trabalhosCriados(documentos);
    const std::vector<TrabalhoCriado> recusadosAntes = trabalhosCriados(recusados);
    std::vector<report::JobAccount> fatos(criados.size());
    std::map<size_t, size_t> vistos; // jobs of each group seen so far: a job's place in its group's answer
    std::set<size_t> falharam;
    bool todosPeloRegistro = true;
    QStringList recusadosAgora;
    for (size_t k = 0; k < criados.size(); ++k) {
        const TrabalhoCriado& c = criados[k];
        report::JobAccount& f = fatos[k];
        f.id = c.numero;
        f.mark = c.marca;
        lerFatos(registro.fatos, c.texto, f);
        f.recordMayBeUnwritten = registro.estacaoViva;
        f.recorded = std::any_of(registrados.begin(), registrados.end(),
                                 [&](const TrabalhoCriado& r) { return mesmoTrabalho(r, c); });
        f.withdrawalRefused = std::any_of(recusadosAntes.begin(), recusadosAntes.end(),
                                          [&](const TrabalhoCriado& r) { return mesmoTrabalho(r, c); });
        const size_t g = k < ondeCada.size() ? ondeCada[k] : size_t(-1);
        const bool consultavel = g < destinos.size() && g < respostas.size(); // else said in semConsulta
        bool respondeu = false, recusadoAgora = false;
        QString semResposta; // why its server told nothing of it
        if (consultavel) {
            f.server = destinos[g].servidor;
            f.printer = destinos[g].fila;
            f.keepsFinished = registro.comHistorico.count(destinos[g].historico) > 0;
            const size_t lugar = vistos[g]++;
            const report::KeyAnswer& resposta = respostas[g];
            f.withdrawnHere = report::withdrawnHere(f.server, f.printer, c.numero, c.marca);
            respondeu = resposta.answered() && lugar < resposta.jobs.size();
            if (respondeu) {
                recusadoAgora = resposta.jobs[lugar].withdrawalRefused;
                report::takeServerAnswer(f, resposta.jobs[lugar]);
                if (resposta.jobs[lugar].listsFinished && !registro.comHistorico.count(destinos[g].historico) &&
                    !a.comHistorico.contains(destinos[g].historico))
                    a.comHistorico << destinos[g].historico;
            } else {
                semResposta = resposta.failure;
                if (falharam.insert(g).second)
                    a.falhas << resposta.failure;
            }
        }
        if (f.withdrawalRefused)
            recusadosAgora << c.texto;
        a.registroFatos << fatosDe(c.texto, f);
        switch (report::decideJob(f)) {
        case report::JobOutcome::Printed:
            if (f.state == report::JobFate::Gone || f.otherJob) {
                a.impressos << c.texto + QStringLiteral(" (o servidor não o conhece mais; recebeu o documento inteiro)");
            } else {
                a.impressos << c.texto;
                todosPeloRegistro = false;
            }
            break;
        case report::JobOutcome::Forgotten:
            if (f.seenInterrupted) {
                // Ended at its server after the printer started it, or aborted there with its whole document: the
                // server itself says so, and no more.
                a.interrompidos << c.texto;
                break;
            }
            if (report::lostByServer(f)) {
                a.perdidos << c.texto;
                break;
            }
            a.registroPendente = a.registroPendente || (f.recordMayBeUnwritten && f.withdrawalRefused && !f.recorded);
            a.esquecidos << c.texto +
                                (f.otherJob ? QStringLiteral(" (o número dele foi dado a outro trabalho)") : QString()) +
                                (f.recorded ? QStringLiteral(" (recebeu o documento inteiro)") : QString()) +
                                (f.keepsFinished && !f.otherJob
                                     ? QStringLiteral(" (o servidor guarda trabalhos terminados e não guarda este: "
                                                      "perdeu ou apagou o que tinha)")
                                     : QString());
            break;
        case report::JobOutcome::Queued:
            a.naFila << c.texto;
            break;
        case report::JobOutcome::Silent:
            a.calados << c.texto;
            break;
        case report::JobOutcome::WithdrawalRefused:
            // Kept as refused since a withdrawal of it got no answer, and no server refused it since: said so.
            if (!recusadoAgora && temFato(registro.fatos, c.texto, fatoSemResposta)) {
                if (!consultavel)
                    a.semRespostaNaRetirada << QStringLiteral("%1 de %2 (%3)").arg(
                        QString::number(c.numero), c.entrada, semConsulta.join(QStringLiteral("; ")));
                else if (!respondeu)
                    a.semRespostaNaRetirada << QStringLiteral("%1 da fila %2 no servidor de impressão %3, que agora "
                                                              "não atende esta estação (%4)")
                                                   .arg(QString::number(c.numero), destinos[g].fila,
                                                        QString::fromUtf8(destinos[g].servidor), semResposta);
                else
                    a.semRespostaNaRetirada << QStringLiteral("%1 da fila %2 no servidor de impressão %3, que o mostra "
                                                              "esperando o documento da etiqueta")
                                                   .arg(QString::number(c.numero), destinos[g].fila,
                                                        QString::fromUtf8(destinos[g].servidor));
                break;
            }
            // Refused before, and its server silent now: the refusal stands until that server tells the job ended.
            if (!consultavel)
                a.recusadosCalados << QStringLiteral("%1 de %2 (%3)").arg(QString::number(c.numero), c.entrada,
                                                                           semConsulta.join(QStringLiteral("; ")));
            else if (!respondeu)
                a.recusadosCalados << QStringLiteral("%1 da fila %2 no servidor de impressão %3, que agora não "
                                                     "atende esta estação (%4)")
                                          .arg(QString::number(c.numero), destinos[g].fila,
                                               QString::fromUtf8(destinos[g].servidor), semResposta);
            else
                a.recusados << QStringLiteral("%1 da fila %2 no servidor de impressão %3")
                                   .arg(QString::number(c.numero), destinos[g].fila,
                                        QString::fromUtf8(destinos[g].servidor));
            break;
        default:
            break;
        }
    }
    a.desfecho = report::decideJobs(fatos).asOne;
    a.registroRecusas = recusadosAgora;
    a.peloRegistro = !a.impressos.isEmpty() && todosPeloRegistro;
    return a;
}

QStringList fatosSemResposta(const QStringList& trabalhos)
{
    QStringList fatos;
    for (const QString& t : trabalhos)
        fatos << t + u'=' + fatoSemResposta;
    return fatos;
}

// Why a claim waits while a server refused to withdraw a job of it, and what settles it.
QString motivoRecusa(const ApuracaoReserva& a)
{
    QStringList porque;
    if (!a.recusados.isEmpty())
        porque << QStringLiteral("o trabalho %1 espera o documento da etiqueta, e o servidor não deixou esta estação "
                                 "retirá-lo (só quem o criou ou um administrador do servidor pode cancelá-lo)")
                      .arg(a.recusados.join(QStringLiteral(", ")));
    if (!a.recusadosCalados.isEmpty())
        porque << QStringLiteral("o trabalho %1 esperava o documento da etiqueta quando seu servidor não deixou uma "
                                 "estação retirá-lo, e só esse servidor pode dizer se o documento chegou depois")
                      .arg(a.recusadosCalados.join(QStringLiteral(", ")));
    if (!a.semRespostaNaRetirada.isEmpty())
        porque << QStringLiteral("o servidor de impressão não respondeu quando uma estação tentou retirar o "
                                 "trabalho %1: o trabalho ainda pode sair na impressora (com o documento da etiqueta que tenha recebido ou "
                                 "venha a receber), e só esse servidor pode dizer o que houve com ele")
                      .arg(a.semRespostaNaRetirada.join(QStringLiteral(", ")));
    return porque.join(QStringLiteral("; ")) +
           QStringLiteral(": o pedido fica reservado até o servidor de impressão dizer que o trabalho terminou ou "
                          "começou a sair na impressora (cancelado lá, ou encerrado pelo próprio servidor por falta "
                          "do documento: o CUPS encerra um trabalho sem documento em 15 minutos, pelo seu padrão); "
                          "então qualquer estação o acerta sozinha");
}

// Why a claim waits while a server that took its jobs cannot be asked.
QString motivoSemResposta(const ApuracaoReserva& a, const QString& servidor)
{
    QStringList motivos = a.semConsulta;
    if (!a.falhas.isEmpty())
        motivos << QStringLiteral("o servidor de impressão que %1 não atende esta estação (%2)")
                       .arg(servidor, a.falhas.join(QStringLiteral("; ")));
    return motivos.join(QStringLiteral("; "));
}

// What became of the jobs of `criados` (claimed by `estacao`, asked from machine `maquina`), asked of their
// servers on this thread (each question bounded), those waiting without their document withdrawn.
ApuracaoReserva perguntarAgora(const std::vector<TrabalhoCriado>& criados, const RegistroReserva& registro,
                               const QString& estacao, const QString& maquina, const QString& chave)
{
    QStringList semConsulta;
    std::vector<size_t> ondeCada;
    const std::vector<DestinoReservaMobile> destinos =
        destinosDosTrabalhos(criados, estacao, maquina, semConsulta, &ondeCada);
    std::vector<report::KeyAnswer> respostas;
    for (const DestinoReservaMobile& d : destinos) {
        respostas.push_back(report::askJobsByNumber(d.servidor, d.fila, d.numeros, chave, true, d.marcas));
        if (!respostas.back().answered())
            respostas.back().failure = QStringLiteral("%1/%2: %3").arg(QString::fromUtf8(d.servidor), d.fila,
                                                                       respostas.back().failure);
    }
    return apurarReserva(criados, registro, destinos, ondeCada, respostas, semConsulta);
}

} // namespace reservamobile

DestinoReservaMobile DestinoDaReservaMobile(const QString& entrada, const QString& estacao, const QString& maquina,
                                            const QByteArray& proprio)
{
    using namespace reservamobile;
    // Host names hold no '#': the station's number is after the last one.
    const QString daReserva = estacao.contains(u'#') ? estacao.section(u'#', 0, -2) : estacao;
    const bool mesmaMaquina = daReserva.compare(maquina, Qt::CaseInsensitive) == 0;
    DestinoReservaMobile d;
    // The claiming machine's own server, asked from another machine by the machine's name.
    const auto pelaMaquina = [&](const QByteArray& porta) {
        d.servidor.clear();
        if (nomeLocal(daReserva))
            d.semConsulta = QStringLiteral("o servidor de impressão que recebeu seus trabalhos é o da própria máquina "
                                           "da estação, chamada \"%1\", nome com que toda máquina chega a si mesma: "
                                           "só uma estação dessa máquina pode consultá-lo")
                                .arg(daReserva);
        else
            d.servidor = hostDaMaquina(daReserva) + ':' + porta;
    };
    const qsizetype barra = entrada.lastIndexOf(u'/');
    const QString servidor = barra > 0 ? entrada.left(barra) : QString();
    const QRegularExpressionMatch endereco = padraoEndereco().match(servidor);
    if (servidor.startsWith(u'/') || endereco.hasMatch()) {
        d.fila = entrada.mid(barra + 1);
        if (endereco.hasMatch()) {
            bool ok = false;
            const int porta = endereco.captured(2).toInt(&ok);
            if (!ok || porta < 1 || porta > 65535) {
                d.semConsulta = QStringLiteral("o servidor de impressão escrito na reserva, %1, tem porta fora de 1 a "
                                               "65535 e não é consultado")
                                    .arg(servidor);
                return d;
            }
        }
        d.servidor = servidor.toUtf8();
        const bool local = servidor.startsWith(u'/') || nomeLocal(endereco.captured(1));
        d.historico = local ? daReserva.toLower() + u'/' + servidor : servidor;
        if (local && !mesmaMaquina)
            pelaMaquina(servidor.startsWith(u'/') ? QByteArrayLiteral("631") : endereco.captured(2).toUtf8());
    } else {
        // Written by an earlier version: the printer's name alone, on the claiming machine's own server.
        d.fila = entrada.section(u'/', 0, 0);
        d.historico = daReserva.toLower() + QStringLiteral("/local");
        if (mesmaMaquina)
            d.servidor = proprio;
        else
            pelaMaquina(QByteArrayLiteral("631"));
    }
    return d;
}
