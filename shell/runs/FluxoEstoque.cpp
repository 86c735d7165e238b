#include "shell/runs/FluxoEstoque.h"

#include "platform/report/CupsTransport.h"
#include "platform/report/JobAccount.h"
#include "platform/report/ReportError.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>

namespace {

bool terminado(report::JobFate destino)
{
    return destino == report::JobFate::Finished || destino == report::JobFate::Cancelled ||
           destino == report::JobFate::Gone;
}

// What the run does with a job the server answered about, by the one rule for a sent job.
FluxoEstoque::Incerto incertoDe(report::JobOutcome desfecho)
{
    switch (desfecho) {
    case report::JobOutcome::Printed:
    case report::JobOutcome::Queued: // it holds its document: followed as the others until it prints
        return FluxoEstoque::Incerto::Chegou;
    case report::JobOutcome::NotPrinted: // withdrawn, cancelled or aborted there, never its document
    case report::JobOutcome::Lost:       // the server died before it wrote the job down
        return FluxoEstoque::Incerto::Reenviar;
    case report::JobOutcome::OnItsWay:
    case report::JobOutcome::WithdrawalRefused:
    case report::JobOutcome::Silent:
    case report::JobOutcome::Forgotten:
        break;
    }
    // Nobody can tell, or its document might still come: never sent twice, named instead.
    return FluxoEstoque::Incerto::NaoSeSabe;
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
    // A server that does not answer may have died before it wrote down the jobs it took.
    for (Trabalho& t : m_trabalhos)
        if (naFila(t))
            t.perdidoDeVista = true;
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

FluxoEstoque::FluxoEstoque(Esperar esperar)
    : m_esperar(std::move(esperar)),
      m_aoCriar([this](const QByteArray& servidor, const QString& impressora, int numero, const QByteArray& marca) {
          m_criado = Criado{servidor, impressora, numero, marca};
      }),
      m_aoAceitar([this](const QByteArray& servidor, const QString& impressora, int numero, const QByteArray& marca) {
          m_aceitos.push_back({servidor, impressora, numero, marca});
      })
{
}

FluxoEstoque::Incerto FluxoEstoque::conferir(const report::UnconfirmedJob& e, int paginas,
                                             const std::vector<ItemEstoque>& itens)
{
    if (e.jobId() <= 0)
        throw e;
    const QString aguarda =
        QStringLiteral("O servidor não confirmou o trabalho %1 (%2). Quando ele responder, o trabalho é conferido: "
                       "se chegou inteiro, conta; se não, é retirado e vai de novo")
            .arg(e.jobId())
            .arg(quantasEtiquetas(m_indo));
    const TrabalhoPorConferir trabalho = naoConfirmado(e, paginas, itens);
    QString falha = report::CupsServer::noAnswer(report::CupsServer::address());
    for (;;) {
        if (!esperarServidor(e.printer(), falha, aguarda)) {
            report::noteSentJob({e.printer(), e.jobId(), paginas});
            m_aceitos.push_back(
                {trabalho.servidor, trabalho.impressora, trabalho.numero, trabalho.marca, trabalho.enviado});
            return Incerto::Cancelada;
        }
        bool silencio = false;
        const report::JobOutcome desfecho = decidir({trabalho}, true, falha, silencio).front();
        // One still waiting without its document was not let go yet: asked again.
        if (silencio || desfecho == report::JobOutcome::OnItsWay)
            continue;
        const Incerto veredito = incertoDe(desfecho);
        if (veredito == Incerto::Chegou) {
            // Followed as the others, by its mark.
            report::noteSentJob({e.printer(), e.jobId(), paginas});
            m_aceitos.push_back(
                {trabalho.servidor, trabalho.impressora, trabalho.numero, trabalho.marca, trabalho.enviado});
        } else if (veredito == Incerto::NaoSeSabe) {
            m_semSaber.push_back(trabalho);
        }
        return veredito;
    }
}

std::vector<FluxoEstoque::Incerto> FluxoEstoque::conferirDeixados(const std::vector<TrabalhoPorConferir>& trabalhos)
{
    if (trabalhos.empty())
        return {};
    qint64 etiquetas = 0;
    for (const TrabalhoPorConferir& t : trabalhos)
        etiquetas += t.etiquetas();
    const QString aguarda =
        trabalhos.size() == 1
            ? QStringLiteral("O servidor não confirmou o trabalho %1 (%2). Quando ele responder, o trabalho é "
                             "conferido: se chegou inteiro, conta; se não, é retirado e vai de novo")
                  .arg(trabalhos.front().numero)
                  .arg(quantasEtiquetas(etiquetas))
            : QStringLiteral("O servidor não confirmou %1 trabalhos (%2). Quando ele responder, são conferidos: os que "
                             "chegaram inteiros contam; os outros são retirados e vão de novo")
                  .arg(trabalhos.size())
                  .arg(quantasEtiquetas(etiquetas));
    QString falha;
    std::vector<Incerto> vereditos;
    for (bool primeira = true;; primeira = false) {
        if (!primeira && !esperarServidor(trabalhos.front().impressora, falha, aguarda)) {
            // Cancelled meanwhile: followed as the run's, for the cancel to withdraw what it can.
            vereditos.assign(trabalhos.size(), Incerto::Cancelada);
            break;
        }
        bool silencio = false;
        const std::vector<report::JobOutcome> desfechos = decidir(trabalhos, true, falha, silencio);
        if (silencio || std::count(desfechos.begin(), desfechos.end(), report::JobOutcome::OnItsWay) > 0)
            continue;
        vereditos.clear();
        std::transform(desfechos.begin(), desfechos.end(), std::back_inserter(vereditos), incertoDe);
        break;
    }
    for (size_t i = 0; i < trabalhos.size(); ++i) {
        const TrabalhoPorConferir& t = trabalhos[i];
        if (vereditos[i] == Incerto::Chegou || vereditos[i] == Incerto::Cancelada) {
            m_trabalhos.push_back({{t.impressora, t.numero, t.paginas}, t.servidor, t.marca, t.etiquetas(), t.itens,
                                   report::JobFate::Waiting});
            Trabalho& seguido = m_trabalhos.back();
            for (ItemEstoque& item : seguido.itens)
                item.antes = true; // counted as sent before the interruption
            seguido.visto = t.visto;
            seguido.enviado = t.enviado;
            seguido.perdidoDeVista = vereditos[i] == Incerto::Cancelada; // asked meanwhile without an answer
        } else if (vereditos[i] == Incerto::NaoSeSabe)
            m_semSaber.push_back(t);
    }
    m_semResposta.invalidate();
    return vereditos;
}

void FluxoEstoque::semConfirmacao(const report::UnconfirmedJob& e, int paginas, const std::vector<ItemEstoque>& itens)
{
    m_semConfirmacao += std::exchange(m_indo, 0);
    m_naoConfirmado.reset();
    if (e.jobId() <= 0)
        return;
    m_naoConfirmado = naoConfirmado(e, paginas, itens);
}

TrabalhoPorConferir FluxoEstoque::naoConfirmado(const report::UnconfirmedJob& e, int paginas,
                                                const std::vector<ItemEstoque>& itens) const
{
    // Its server and mark as the print road told them when the server created it.
    const bool criado = m_criado && m_criado->numero == e.jobId();
    TrabalhoPorConferir t{criado ? m_criado->servidor : report::CupsServer::address(),
                          e.printer(),
                          e.jobId(),
                          criado ? m_criado->marca : QByteArray(),
                          false,
                          paginas,
                          itens};
    if (criado)
        t.enviado = m_criado->quando;
    return t;
}

std::vector<report::JobAccount> FluxoEstoque::contasDe(const std::vector<TrabalhoPorConferir>& trabalhos)
{
    std::vector<report::JobAccount> contas;
    for (const TrabalhoPorConferir& t : trabalhos) {
        report::JobAccount conta;
        conta.server = t.servidor.isEmpty() ? report::CupsServer::address() : t.servidor;
        conta.printer = t.impressora;
        conta.id = t.numero;
        conta.mark = t.marca;
        // The server's taking the whole document is its word only while nothing says it may have died since.
        conta.recorded = t.aceito && !t.perdidoDeVista;
        conta.seenPrinting = t.visto;
        conta.sent = t.enviado;
        contas.push_back(std::move(conta));
    }
    return contas;
}

report::JobFate FluxoEstoque::estadoDe(const report::JobAccount& conta)
{
    using F = report::JobFate;
    // Withdrawn here: the server tells it as cancelled, or forgets it, as one cancelled by someone there.
    if (conta.withdrawnHere && (!conta.answered || conta.state == F::Cancelled || conta.state == F::Gone))
        return F::Withdrawn;
    if (!conta.answered)
        return F::Unknown;
    return conta.otherJob ? F::Gone : conta.state;
}

std::vector<report::JobOutcome> FluxoEstoque::decidir(const std::vector<TrabalhoPorConferir>& trabalhos,
                                                      bool retirarVazios, QString& falha, bool& silencio,
                                                      std::vector<report::JobFate>* estados)
{
    std::vector<report::JobAccount> contas = contasDe(trabalhos);
    QString porque;
    report::askJobAccounts(contas, retirarVazios, &porque);
    const report::JobsOutcome desfechos = report::decideJobs(contas);
    if (estados)
        for (const report::JobAccount& conta : contas)
            estados->push_back(estadoDe(conta));
    silencio = desfechos.count(report::JobOutcome::Silent) > 0;
    if (silencio)
        falha = porque.isEmpty() ? report::CupsServer::noAnswer(report::CupsServer::address()) : porque;
    return desfechos.each;
}

std::vector<TrabalhoPorConferir> FluxoEstoque::pendentes() const
{
    std::vector<TrabalhoPorConferir> pendentes;
    for (const Trabalho& t : m_trabalhos)
        if (naFila(t)) {
            pendentes.push_back(comoPorConferir(t));
            pendentes.back().perdidoDeVista = true; // the run no longer follows the server
        }
    if (m_naoConfirmado)
        pendentes.push_back(*m_naoConfirmado);
    return pendentes;
}

TrabalhoPorConferir FluxoEstoque::comoPorConferir(const Trabalho& t) const
{
    return {t.servidor, t.job.printer, t.job.id, t.marca, true, t.job.pages, t.itens, t.visto, t.enviado,
            t.perdidoDeVista};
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

void FluxoEstoque::etiquetasDosTrabalhos(qint64 etiquetas, const std::vector<ItemEstoque>& itens)
{
    const std::vector<report::SentJob>& jobs = m_servidor.jobs();
    qint64 paginas = 0;
    for (size_t i = m_antes; i < jobs.size(); ++i)
        paginas += std::max(jobs[i].pages, 1);
    qint64 restantes = etiquetas;
    // The labels in order, each job taking its share of them.
    size_t item = 0;
    qint64 tomadas = 0; // of itens[item]
    for (size_t i = m_antes; i < jobs.size(); ++i) {
        const qint64 dele =
            i + 1 == jobs.size() ? restantes : etiquetas * std::max(jobs[i].pages, 1) / std::max<qint64>(paginas, 1);
        Trabalho t{jobs[i], {}, {}, dele, {}, report::JobFate::Waiting};
        for (qint64 falta = i + 1 == jobs.size() ? std::numeric_limits<qint64>::max() : dele;
             falta > 0 && item < itens.size();) {
            const qint64 n = std::min(falta, itens[item].etiquetas - tomadas);
            t.itens.push_back(itens[item]);
            t.itens.back().etiquetas = n;
            falta -= n;
            if ((tomadas += n) >= itens[item].etiquetas) {
                ++item;
                tomadas = 0;
            }
        }
        // Its server and mark, as the print road told them when the server took it.
        const auto aceito = std::find_if(m_aceitos.rbegin(), m_aceitos.rend(),
                                         [&](const Criado& c) { return c.numero == jobs[i].id; });
        t.enviado = QDateTime::currentDateTime();
        if (aceito != m_aceitos.rend()) {
            t.servidor = aceito->servidor;
            t.marca = aceito->marca;
            t.enviado = aceito->quando;
        }
        m_trabalhos.push_back(std::move(t));
        restantes -= dele;
    }
    if (jobs.size() > m_antes)
        m_semResposta.invalidate(); // the server answered for a whole job
    m_antes = jobs.size();
    m_aceitos.clear();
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
    naoTerminados(quais);
    if (quais.empty())
        return;
    std::vector<TrabalhoPorConferir> trabalhos;
    for (const Trabalho* t : quais)
        trabalhos.push_back(comoPorConferir(*t));
    // Each job as every look knows it (its mark, what was seen of it, when it went, whether the run lost sight of
    // its server), asked about by number and mark: one waiting without its document is withdrawn there, and a
    // number the server gave again is another's job, never withdrawn.
    std::vector<report::JobAccount> contas = contasDe(trabalhos);
    QStringList falhas;
    QString falha;
    report::askJobAccounts(contas, true, &falha);
    if (!falha.isEmpty())
        falhas << falha;
    // Those still the run's that wait with their document: held, and withdrawn unless the printer starts them
    // meanwhile (one started prints whole).
    // Each withdrawal noted with its job's mark: a job the server numbers the same later is not this one.
    std::vector<report::SentJob> esperando;
    std::vector<QByteArray> marcas;
    for (size_t i = 0; i < quais.size(); ++i)
        if (report::decideJob(contas[i]) == report::JobOutcome::Queued) {
            esperando.push_back(quais[i]->job);
            marcas.push_back(quais[i]->marca);
        }
    if (!esperando.empty()) {
        QString recusa;
        report::withdrawWaitingJobs(esperando, &recusa, marcas);
        if (!recusa.isEmpty())
            falhas << recusa;
        // What became of them is the server's word after the withdrawals, read by the one rule as a look's.
        report::askJobAccounts(contas, false, &falha);
        if (!falha.isEmpty() && !falhas.contains(falha))
            falhas << falha;
    }
    const report::JobsOutcome desfechos = report::decideJobs(contas);
    for (size_t i = 0; i < quais.size(); ++i) {
        quais[i]->visto = quais[i]->visto || contas[i].seenPrinting; // seen printing by the first question
        tomarDesfecho(*quais[i], estadoDe(contas[i]), desfechos.each[i]);
    }
    m_falhaFila = falhas.join(QStringLiteral("; "));
}

DestinoDasEtiquetas FluxoEstoque::destino() const
{
    DestinoDasEtiquetas d;
    d.acompanhadas = !m_trabalhos.empty();
    for (const Trabalho& t : m_trabalhos) {
        if (t.perdido || t.esquecido)
            continue; // its labels went again, or are named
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
    d.semSaber = m_semSaber;
    d.falhaFila = m_falhaFila;
    return d;
}

// The jobs and labels of the run the printer has not finished, as last known.
std::pair<qint64, qint64> FluxoEstoque::naFila() const
{
    qint64 trabalhos = 0, etiquetas = 0;
    for (const Trabalho& t : m_trabalhos)
        if (naFila(t)) {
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
        if (naFila(t)) {
            jobs.push_back(t.job);
            quais.push_back(&t);
        }
    return jobs;
}

// Asks the server how far the printer got with the jobs not known to be finished, each told by its number and
// its mark, and settles each by the one rule. What it left unanswered.
std::optional<FluxoEstoque::SemResposta> FluxoEstoque::perguntarAoServidor()
{
    std::vector<Trabalho*> quais;
    naoTerminados(quais);
    if (quais.empty())
        return std::nullopt;
    std::vector<TrabalhoPorConferir> trabalhos;
    for (const Trabalho* t : quais)
        trabalhos.push_back(comoPorConferir(*t));
    std::vector<report::JobFate> estados;
    QString falha;
    bool silencio = false;
    const std::vector<report::JobOutcome> desfechos = decidir(trabalhos, false, falha, silencio, &estados);
    if (silencio)
        return SemResposta{quais.front()->job.printer, falha};
    for (size_t i = 0; i < quais.size(); ++i)
        tomarDesfecho(*quais[i], estados[i], desfechos[i]);
    return std::nullopt;
}

bool FluxoEstoque::naFila(const Trabalho& t)
{
    return !terminado(t.destino) && !t.perdido && !t.esquecido;
}

void FluxoEstoque::tomarDesfecho(Trabalho& t, report::JobFate agora, report::JobOutcome desfecho)
{
    using O = report::JobOutcome;
    if (agora == report::JobFate::Printing || agora == report::JobFate::Finished)
        t.visto = true;
    // Shown again after a silence: the server kept it.
    if (agora != report::JobFate::Unknown && agora != report::JobFate::Gone)
        t.perdidoDeVista = false;
    switch (desfecho) {
    case O::Lost:
        // Lost by the server (it died before it wrote the job down): its labels go again.
        t.perdido = true;
        m_perdidos.insert(m_perdidos.end(), t.itens.begin(), t.itens.end());
        return;
    case O::Forgotten:
        // Gone before the server showed it printing (a server killed before it wrote the job down forgets it as
        // one that printed it and forgot it): never counted printed, nor sent again; named.
        t.esquecido = true;
        m_semSaber.push_back(comoPorConferir(t));
        m_esquecidos.insert(m_esquecidos.end(), t.itens.begin(), t.itens.end());
        return;
    case O::Printed:
        // Gone without having been seen printing, it counts on the server's word that it took it whole (a server
        // that keeps no finished job): said apart.
        t.destino = agora != report::JobFate::Gone ? agora
                    : t.visto                      ? report::JobFate::Finished
                                                   : report::JobFate::Gone;
        return;
    case O::NotPrinted:
        if (agora != report::JobFate::Gone)
            t.destino = agora;
        else if (t.destino != report::JobFate::Withdrawn)
            t.destino = report::JobFate::Cancelled;
        return;
    case O::Queued:
    case O::OnItsWay:
    case O::WithdrawalRefused:
    case O::Silent:
        break;
    }
    // Not settled yet: followed as the server shows it.
    if (agora != report::JobFate::Unknown && agora != report::JobFate::Gone)
        t.destino = agora;
}

// What the server says of the queue of the oldest job the printer has not finished, when it says why it does
// not print; `semResposta` hears a server that did not answer.
QString FluxoEstoque::estadoDaFila(std::optional<SemResposta>& semResposta) const
{
    for (const Trabalho& t : m_trabalhos) {
        if (!naFila(t))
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
