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

} // namespace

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
            // A server restarting, or out of reach for a moment, is asked again; the run gives up on it only once
            // it has been silent since the first unanswered look for as long as a job waits for it.
            if (!m_semResposta.isValid())
                m_semResposta = olhar;
            if (m_semResposta.hasExpired(report::kServerSilenceLimitMs))
                throw report::Error(QStringLiteral("Não foi possível acompanhar a impressão em \"%1\": %2")
                                        .arg(semResposta->impressora, semResposta->falha));
            espera = QStringLiteral("Sem resposta do servidor de impressão: %1. Perguntando de novo…")
                         .arg(semResposta->falha);
        } else {
            m_semResposta.invalidate();
        }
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
