#include "shell/runs/FluxoEstoque.h"

#include "platform/report/CupsTransport.h"
#include "platform/report/ReportError.h"

#include <algorithm>

namespace {

bool terminado(report::JobFate destino)
{
    return destino == report::JobFate::Finished || destino == report::JobFate::Cancelled ||
           destino == report::JobFate::Gone;
}

// A job's fate as the server answers now. One it no longer knows printed when it was seen started; never seen
// started, it may as well have been cancelled there (a server that keeps no finished job forgets both at once):
// it is counted apart, not as printed.
report::JobFate destinoAgora(report::JobFate antes, report::JobFate agora)
{
    return agora == report::JobFate::Gone && antes == report::JobFate::Printing ? report::JobFate::Finished : agora;
}

QString enderecoServidor()
{
    return QString::fromUtf8(report::CupsServer::address());
}

// What the window says while the print server does not answer: why, what the run waits for and how long at
// most, what to check.
QString textoSemResposta(const QString& falha, const QString& aguarda)
{
    return QStringLiteral("Sem resposta do servidor de impressão: %1.\n%2 (espera até 1 minuto sem resposta).\n"
                          "Verifique se o servidor de impressão (CUPS) em %3 está funcionando e acessível a partir "
                          "deste computador, ou Cancelar.")
        .arg(falha, aguarda, enderecoServidor());
}

// Why the run ends once the server has been silent for the whole wait, and what to check.
QString semRespostaFinal(const QString& impressora, const QString& falha)
{
    return QStringLiteral("Não foi possível continuar a impressão em \"%1\": %2, e 1 minuto se passou sem resposta. "
                          "Verifique se o servidor de impressão (CUPS) em %3 está funcionando e acessível a partir "
                          "deste computador, e se a impressora \"%1\" está ligada e conectada (cabo ou rede).")
        .arg(impressora, falha, enderecoServidor());
}

} // namespace

bool FluxoEstoque::esperarServidor(const QString& impressora, const QString& falha, const QString& aguarda)
{
    if (!m_semResposta.isValid())
        m_semResposta.start();
    if (m_semResposta.hasExpired(EsperaServidorMs))
        throw report::Error(semRespostaFinal(impressora, falha));
    return m_esperar(textoSemResposta(falha, aguarda), IntervaloServidorMs);
}

bool FluxoEstoque::aguardarServidor(const QString& impressora)
{
    QString falha = report::CupsServer::noAnswer(report::CupsServer::address());
    for (;;) {
        if (!esperarServidor(impressora, falha,
                             QStringLiteral("A etiqueta não saiu e vai de novo quando ele responder")))
            return false;
        const report::QueueState estado = report::queueState(impressora, &falha);
        if (!estado.silent)
            return true; // a refusal now is the next job's to tell
    }
}

FluxoEstoque::Incerto FluxoEstoque::conferir(const report::UnconfirmedJob& e, int paginas, bool agora)
{
    if (e.jobId() <= 0)
        throw e;
    const QString aguarda =
        QStringLiteral("O servidor não confirmou o trabalho %1 (%2). Quando ele responder, o trabalho é conferido: "
                       "se chegou inteiro, conta; se não, é retirado e vai de novo")
            .arg(e.jobId())
            .arg(quantasEtiquetas(m_indo));
    QString falha = report::CupsServer::noAnswer(report::CupsServer::address());
    for (bool primeira = true;; primeira = false) {
        if (!(primeira && agora) && !esperarServidor(e.printer(), falha, aguarda)) {
            report::noteSentJob({e.printer(), e.jobId(), paginas});
            return Incerto::Cancelada;
        }
        switch (report::settleUnconfirmedJob(e.printer(), e.jobId(), &falha)) {
        case report::UnconfirmedOutcome::Silent:
            continue;
        case report::UnconfirmedOutcome::WithoutDocument:
            return Incerto::Reenviar;
        case report::UnconfirmedOutcome::HoldsDocument:
        case report::UnconfirmedOutcome::Forgotten:
            // Followed as the others: one the server forgot is counted apart, never sent twice.
            report::noteSentJob({e.printer(), e.jobId(), paginas});
            return Incerto::Chegou;
        }
    }
}

void FluxoEstoque::semConfirmacao(const report::UnconfirmedJob& e)
{
    m_semConfirmacao += std::exchange(m_indo, 0);
    m_naoConfirmado.reset();
    if (e.jobId() > 0)
        m_naoConfirmado = NaoConfirmado{e.printer(), e.jobId()};
}

bool FluxoEstoque::aguardarImpressora(qint64 etiquetas)
{
    while (!cabeMais(etiquetas)) {
        QElapsedTimer olhar;
        olhar.start();
        std::optional<SemResposta> semResposta = perguntarAoServidor();
        if (!semResposta && cabeMais(etiquetas))
            break;
        QString espera;
        if (!semResposta) {
            // A printer that prints is not waited for: the run only keeps little of itself ahead of it.
            const QString etiquetas = quantasEtiquetas(naFila().second);
            if (const QString estado = estadoDaFila(semResposta); !estado.isEmpty())
                espera = QStringLiteral("Aguardando a impressora: %1 na fila.\n").arg(etiquetas) + estado;
            else
                espera = QStringLiteral("A impressora está imprimindo: %1 na fila.").arg(etiquetas);
        }
        if (semResposta) {
            // A server restarting, or out of reach for a while, is asked again; the run gives up on it only once
            // it has been silent since the first unanswered look for the whole wait.
            if (!m_semResposta.isValid())
                m_semResposta = olhar;
            if (!esperarServidor(semResposta->impressora, semResposta->falha,
                                 QStringLiteral("A impressão continua quando ele responder")))
                return false;
            continue;
        }
        m_semResposta.invalidate();
        if (!m_esperar(espera, IntervaloFilaMs))
            return false;
    }
    return true;
}

void FluxoEstoque::enviando(qint64 etiquetas)
{
    m_antes = m_servidor.jobs().size();
    m_indo = etiquetas;
}

void FluxoEstoque::etiquetasDosTrabalhos(qint64 etiquetas)
{
    const std::vector<report::SentJob>& jobs = m_servidor.jobs();
    qint64 paginas = 0;
    for (size_t i = m_antes; i < jobs.size(); ++i)
        paginas += std::max(jobs[i].pages, 1);
    qint64 restantes = etiquetas;
    for (size_t i = m_antes; i < jobs.size(); ++i) {
        const qint64 dele =
            i + 1 == jobs.size() ? restantes : etiquetas * std::max(jobs[i].pages, 1) / std::max<qint64>(paginas, 1);
        m_trabalhos.push_back({jobs[i], dele, report::JobFate::Waiting});
        restantes -= dele;
    }
    if (jobs.size() > m_antes)
        m_semResposta.invalidate(); // the server answered for a whole job
    m_antes = jobs.size();
    m_indo = 0;
}

void FluxoEstoque::abrindoPrevia()
{
    m_antes = m_servidor.jobs().size();
    m_arquivosAntes = m_servidor.files().size();
}

FluxoEstoque::DaPrevia FluxoEstoque::fechouPrevia()
{
    DaPrevia previa;
    const std::vector<report::SentJob>& jobs = m_servidor.jobs();
    for (; m_antes < jobs.size(); ++m_antes)
        previa.impressas += jobs[m_antes].pages;
    const std::vector<report::WrittenJob>& arquivos = m_servidor.files();
    for (; m_arquivosAntes < arquivos.size(); ++m_arquivosAntes)
        previa.emArquivo += arquivos[m_arquivosAntes].pages;
    return previa;
}

void FluxoEstoque::retirarDaFila()
{
    std::vector<Trabalho*> quais;
    const std::vector<report::SentJob> jobs = naoTerminados(quais);
    const std::vector<report::JobFate> destinos = report::withdrawWaitingJobs(jobs, &m_falhaFila);
    for (size_t i = 0; i < quais.size() && i < destinos.size(); ++i)
        quais[i]->destino = destinoAgora(quais[i]->destino, destinos[i]);
}

DestinoDasEtiquetas FluxoEstoque::destino() const
{
    DestinoDasEtiquetas d;
    d.acompanhadas = !m_trabalhos.empty();
    for (const Trabalho& t : m_trabalhos) {
        if (t.destino == report::JobFate::Finished)
            d.impressas += t.etiquetas;
        else if (t.destino == report::JobFate::Withdrawn)
            d.retiradas += t.etiquetas;
        else if (t.destino == report::JobFate::Cancelled)
            d.canceladas += t.etiquetas;
        else if (t.destino == report::JobFate::Gone)
            d.semRegistro += t.etiquetas;
        else
            d.sairao += t.etiquetas;
    }
    d.semConfirmacao = m_semConfirmacao;
    d.falhaFila = m_falhaFila;
    return d;
}

// The jobs and labels of the run the printer has not finished, as last known.
std::pair<qint64, qint64> FluxoEstoque::naFila() const
{
    qint64 trabalhos = 0, etiquetas = 0;
    for (const Trabalho& t : m_trabalhos)
        if (!terminado(t.destino)) {
            ++trabalhos;
            etiquetas += t.etiquetas;
        }
    return {trabalhos, etiquetas};
}

// Whether a job of `etiquetas` labels may go now, counted with those ahead of it.
bool FluxoEstoque::cabeMais(qint64 etiquetas) const
{
    const auto [trabalhos, naFrente] = naFila();
    return trabalhos == 0 || (trabalhos < MaximoTrabalhosNaFila && naFrente + etiquetas <= MaximoEtiquetasNaFila);
}

// The jobs not known to be finished, and where each one's fate goes.
std::vector<report::SentJob> FluxoEstoque::naoTerminados(std::vector<Trabalho*>& quais)
{
    std::vector<report::SentJob> jobs;
    for (Trabalho& t : m_trabalhos)
        if (!terminado(t.destino)) {
            jobs.push_back(t.job);
            quais.push_back(&t);
        }
    return jobs;
}

// Asks the server how far the printer got with the jobs not known to be finished; what it left unanswered.
std::optional<FluxoEstoque::SemResposta> FluxoEstoque::perguntarAoServidor()
{
    std::vector<Trabalho*> quais;
    const std::vector<report::SentJob> jobs = naoTerminados(quais);
    QString falha;
    const std::vector<report::JobFate> destinos = report::serverJobFates(jobs, &falha);
    std::optional<SemResposta> semResposta;
    for (size_t i = 0; i < quais.size() && i < destinos.size(); ++i) {
        if (destinos[i] != report::JobFate::Unknown)
            quais[i]->destino = destinoAgora(quais[i]->destino, destinos[i]);
        else if (!semResposta)
            semResposta = SemResposta{quais[i]->job.printer, falha};
    }
    return semResposta;
}

// What the server says of the queue of the oldest job the printer has not finished, when it says why it does
// not print; `semResposta` hears a server that did not answer.
QString FluxoEstoque::estadoDaFila(std::optional<SemResposta>& semResposta) const
{
    for (const Trabalho& t : m_trabalhos) {
        if (terminado(t.destino))
            continue;
        QString falha;
        const report::QueueState estado = report::queueState(t.job.printer, &falha);
        if (estado.silent) {
            semResposta = SemResposta{t.job.printer, falha};
            return {};
        }
        return estado.describe(t.job.printer.section(u'/', 0, 0));
    }
    return {};
}
