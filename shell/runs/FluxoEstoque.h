// The stock run against the print server. The run follows its jobs there and keeps only a few of them unprinted:
// a shop's stock is tens of thousands of labels, which sent at once would keep every other label of the shop
// behind them and go on printing after a cancel. Once the printer lags, the run waits for it ("Aguardando a
// impressora"), with what the server says of the queue when it does not print. A server that leaves a look or a
// job unanswered (a restart, a link down for a while) is waited for, the window saying so and what to check, and
// given up on only once it has been silent for a minute; a job whose document went and that it did not confirm
// is asked about once it answers: counted when it holds its document, withdrawn and sent again when not (when the
// run ended first, by the run that goes on from there). A cancel
// withdraws the run's jobs the printer has not started. In preview mode it tells what the user printed from each
// preview, and where.
#pragma once

#include "platform/report/JobAccount.h"
#include "platform/report/JobKey.h"
#include "platform/report/PrintSink.h"
#include "platform/report/ReportError.h"
#include "platform/report/ServerJobs.h"
#include "shell/runs/ContaEstoque.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class FluxoEstoque {
public:
    // Shows `texto` (what the run waits for) in the run's window and waits `ms`; false once the run was
    // cancelled meanwhile.
    using Esperar = std::function<bool(const QString& texto, int ms)>;
    explicit FluxoEstoque(Esperar esperar);

    // Before each job of `etiquetas` labels: while the printer has too much of the run ahead of it to take this
    // job too, waits for it. False once the run was cancelled: no further job goes. Throws report::Error once
    // the print server has left every look unanswered for as long as a job waits for it.
    bool aguardarImpressora(qint64 etiquetas);
    // A job of `etiquetas` labels is about to go: the jobs the print server takes from now on carry them.
    void enviando(qint64 etiquetas);
    // The print call since enviando() sent `itens`, `etiquetas` labels in all: the server's new jobs carry them,
    // in proportion to their pages.
    void etiquetasDosTrabalhos(qint64 etiquetas, const std::vector<ItemEstoque>& itens = {});
    // The job about to go, with `itens`, reached the server whole, which never confirmed it (`e`), and the run
    // ends without knowing whether it holds its document.
    void semConfirmacao(const report::UnconfirmedJob& e, int paginas, const std::vector<ItemEstoque>& itens);
    // The jobs of the run the server has not finished, as last known, and the one it never confirmed: for the
    // next run to ask about, by number and mark (the server's having taken them whole is no word then: the run
    // stops following it).
    std::vector<TrabalhoPorConferir> pendentes() const;
    // The labels of jobs the server lost since the last call (it no longer knows them, or gave their numbers to
    // other jobs, while it still lists an older finished one): they go again. A run counts them sent no more.
    std::vector<ItemEstoque> perdidos() { return std::exchange(m_perdidos, {}); }
    // The labels of jobs counted sent that the server forgot since the last call without having shown them
    // printing: nobody can tell whether they printed. A run counts them sent no more; destino() names them.
    std::vector<ItemEstoque> esquecidos() { return std::exchange(m_esquecidos, {}); }

    // The print server did not answer while a job for `impressora` went, before its whole document did: waits
    // until it answers again, saying so with what to check and how long at most. True once it answers; false
    // once the run was cancelled. Throws report::Error, saying what to check, once the server has left the run
    // without an answer for EsperaServidorMs.
    bool aguardarServidor(const QString& impressora);
    // A job of `paginas` pages whose whole document went out and that the server did not confirm: once the
    // server answers, one that holds its document counts as sent, one without it is withdrawn and goes again.
    enum class Incerto {
        Chegou,    // it counts (told to report::noteSentJob)
        Reenviar,  // nothing of it prints, or the server lost it: the job goes again
        NaoSeSabe, // the server no longer knows it and nothing tells whether it printed: named, not counted
        Cancelada, // the run was cancelled meanwhile: it counts, for the cancel to withdraw it if it can
    };
    // Throws as aguardarServidor(), and `e` itself for a job whose number the server never said. The server is
    // asked once it was given a moment to come back. `itens` are its labels.
    Incerto conferir(const report::UnconfirmedJob& e, int paginas, const std::vector<ItemEstoque>& itens = {});
    // The jobs an earlier run left unfinished at the server, asked about at once, by number and mark, before this
    // run prints anything; each one's verdict, in order. Waits and throws as aguardarServidor() while a server is
    // silent. Those that count are followed as the run's own jobs.
    std::vector<Incerto> conferirDeixados(const std::vector<TrabalhoPorConferir>& trabalhos);

    // What the user printed from a preview: labels to a printer, and to files.
    struct DaPrevia {
        qint64 impressas = 0, emArquivo = 0;
    };
    // A preview is about to open: what the user prints from it is what the server and the files get from now.
    void abrindoPrevia();
    // The preview closed: the labels printed from it, as many as the copies chosen there (a page is a label of
    // the one-label models), to the printer chosen there or to a file.
    DaPrevia fechouPrevia();

    // Once the run sent its last job: one more look at the server for its jobs, by number and mark (the lost
    // ones go to perdidos()). A silent server is left to the closing message.
    void olharAoFim() { perguntarAoServidor(); }

    // The run was cancelled: its jobs the printer has not started are taken off the server, each known by its
    // number and mark, and what became of each is decided by the one rule for a sent job, as at every look.
    void retirarDaFila();
    // What became of the labels sent, as the server last said.
    DestinoDasEtiquetas destino() const;

private:
    struct Trabalho {
        report::SentJob job;
        QByteArray servidor, marca; // where it went, and its own mark (empty when the server never told it)
        qint64 etiquetas = 0;
        std::vector<ItemEstoque> itens;
        report::JobFate destino = report::JobFate::Waiting;
        bool perdido = false;   // the server lost it: its labels went again
        bool visto = false;     // the server showed it printing or ended
        bool esquecido = false; // the server forgot it before that: named, not counted
        QDateTime enviado{};    // when the server took it
        bool perdidoDeVista = false; // as TrabalhoPorConferir::perdidoDeVista
    };
    // A job as the print road told it: created (before its document) or taken whole.
    struct Criado {
        QByteArray servidor;
        QString impressora;
        int numero = 0;
        QByteArray marca;
        QDateTime quando = QDateTime::currentDateTime();
    };
    // What the servers say now of `trabalhos`, by number and mark, each one's outcome by the one rule for a sent
    // job (and, in `estados`, its state as the server told it). `retirarVazios`: one waiting without its document
    // is withdrawn. A server that did not answer leaves `silencio`, `falha` saying why.
    // Each job's account as the one rule reads it: what the run knows of it, the server's word still to be asked.
    static std::vector<report::JobAccount> contasDe(const std::vector<TrabalhoPorConferir>& trabalhos);
    // A job's state for the run's count, as its account tells it: Withdrawn for one this program withdrew, Gone
    // for one whose number is another's, Unknown while its server is silent.
    static report::JobFate estadoDe(const report::JobAccount& conta);
    std::vector<report::JobOutcome> decidir(const std::vector<TrabalhoPorConferir>& trabalhos, bool retirarVazios,
                                            QString& falha, bool& silencio,
                                            std::vector<report::JobFate>* estados = nullptr);
    // A look at the server that got no answer: for which printer, and why.
    struct SemResposta {
        QString impressora, falha;
    };

    // Followed still: not ended at the server, nor lost, nor forgotten.
    static bool naFila(const Trabalho& t);
    std::pair<qint64, qint64> naFila() const;
    // What `t` came to now that its server says `agora` of it, and the one rule says `desfecho`: printed, ended
    // without printing, lost (its labels go again) or forgotten (named, not counted).
    void tomarDesfecho(Trabalho& t, report::JobFate agora, report::JobOutcome desfecho);
    TrabalhoPorConferir comoPorConferir(const Trabalho& t) const;
    // The job `e` the server never confirmed, of `paginas` pages and `itens`, as the next look asks about it.
    TrabalhoPorConferir naoConfirmado(const report::UnconfirmedJob& e, int paginas,
                                      const std::vector<ItemEstoque>& itens) const;
    bool cabeMais(qint64 etiquetas) const;
    std::vector<report::SentJob> naoTerminados(std::vector<Trabalho*>& quais);
    std::optional<SemResposta> perguntarAoServidor();
    QString estadoDaFila(std::optional<SemResposta>& semResposta) const;

    // The printer is asked this often while the run waits for it; a silent server, this often.
    static constexpr int IntervaloFilaMs = 250;
    static constexpr int IntervaloServidorMs = 1000;
    // How long the run waits for a print server that left it without an answer (a restart, a link down, a
    // scheduler stopped) before it ends; every answer and every job confirmed starts it again.
    static constexpr int EsperaServidorMs = 60000;

    bool esperarServidor(const QString& impressora, const QString& falha, const QString& aguarda);
    // The run's jobs the printer may have unfinished at once: a few, so that the printer never waits for the
    // next one, and few labels, so that another user's label waits behind little.
    static constexpr qint64 MaximoTrabalhosNaFila = 3;
    static constexpr qint64 MaximoEtiquetasNaFila = 100;

    Esperar m_esperar;
    report::ScopedSentJobs m_servidor;
    std::vector<Trabalho> m_trabalhos;
    size_t m_antes = 0;         // the server's jobs before the print call (or preview) under way
    size_t m_arquivosAntes = 0; // the files written before the preview under way
    qint64 m_indo = 0;          // labels of the job about to go
    qint64 m_semConfirmacao = 0;
    std::optional<TrabalhoPorConferir> m_naoConfirmado;
    std::vector<TrabalhoPorConferir> m_semSaber;
    std::vector<ItemEstoque> m_perdidos;
    std::vector<ItemEstoque> m_esquecidos;
    std::optional<Criado> m_criado;  // the last job the server created for the run
    std::vector<Criado> m_aceitos;   // the jobs it took whole since enviando()
    report::ScopedJobCreated m_aoCriar;
    report::ScopedJobAccepted m_aoAceitar;
    QElapsedTimer m_semResposta; // since the first look the server left unanswered, while it stays silent
    QString m_falhaFila;
};
