#include "shell/runs/ImpressaoReservadaMobile.h"

#include "controls/FuncoesUteis.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/CupsServer.h"
#include "platform/report/CupsTransport.h"
#include "platform/report/JobAccount.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportError.h"
#include "platform/report/ServerJobs.h"
#include "platform/vcl/Application.h"
#include "shell/runs/ColunasReservaMobile.h"
#include "shell/runs/FilaEtiquetaMobile.h"
#include "shell/runs/PassosFila.h"
#include "shell/runs/SeguidorTrabalhosMobile.h"
#include "shell/runs/TrabalhosReservaMobile.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

using namespace reservamobile;

std::function<void(qint64)>& antesDaMarca()
{
    static std::function<void(qint64)> f;
    return f;
}

const QString sqlTrabalhos = QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :trabalhos ") +
                             condicaoReserva;
const QString sqlConfere = QStringLiteral("update imprimiretiquetamobile set reservaestacao = :estacao, "
                                          "reservadoem = now(), reservaimpressora = :impressoras ") +
                           condicaoReserva;

// A write on a connection of its own, opened for it (each step bounded to 5 s), when the claim's connection failed
// at it.
qint64 executarEmConexaoNova(const db::ConnectionSettings& settings, const QString& sql, const QVariantMap& params)
{
    db::ConnectionSettings s = settings;
    s.connectTimeoutSeconds = std::min(s.connectTimeoutSeconds, 5);
    db::Connection conexao(s);
    conexao.open();
    const db::LockWaitLimit limite(conexao, std::chrono::seconds(5));
    return conexao.execute(sql, params);
}

// The claim was taken from this station between two of its steps.
ReservaMobilePerdida reservaPerdida(const QString& estacao)
{
    return ReservaMobilePerdida(
        QStringLiteral("o pedido não tem mais a reserva desta estação (%1): foi liberado ou acertado por outra "
                       "estação enquanto esta estava sem conexão com o banco de dados, ou o banco foi restaurado")
            .arg(estacao));
}

// A line of `reservaimpressora`: the print server this thread sends to, then the queue (instances are the
// client's own: the server knows the queue).
QString entradaImpressora(const QString& impressora)
{
    return QString::fromUtf8(report::CupsServer::address()) + u'/' + impressora.section(u'/', 0, 0);
}

} // namespace

ImpressaoReservada::ImpressaoReservada(FilaEtiquetaMobile& fila)
    : m_fila(fila), m_chave(fila.chave()), m_pergunta([](const QString&) { return false; }),
      m_criado([&fila](const QByteArray& servidor, const QString& impressora, int numero, const QByteArray& marca) {
          fila.anotarCriado(servidor, impressora, numero, marca);
      }),
      m_aceito(report::ScopedJobAccepted::TimedHook([&fila](const QByteArray& servidor, const QString& impressora,
                                                             int numero, const QByteArray& marca, qint64 criadoEm) {
          fila.anotarAceito(servidor, impressora, numero, marca, criadoEm);
      })),
      m_anterior(report::installJobRecorder(this))
{
}

ImpressaoReservada::~ImpressaoReservada() { report::installJobRecorder(m_anterior); }

void ImpressaoReservada::deliver(const report::PrintJob& job)
{
    m_fila.conferir(job.options.printerName);
    if (m_anterior)
        m_anterior->deliver(job);
    else
        report::PrinterOutput::print(*job.report, job.options);
}

bool ImpressaoReservada::deliverPreview(const report::PrintJob& job)
{
    m_fila.conferir(job.options.printerName);
    return m_anterior ? m_anterior->deliverPreview(job) : report::PrinterOutput::preview(*job.report, job.options);
}

void FilaEtiquetaMobile::conferir(const QString& impressora)
{
    if (!m_reservado)
        return;
    // A link that died while a person answered a question is made afresh (or the server's absence thrown).
    m_conexao.check();
    // The name first: a connection made afresh holds it again, or takes another one, before the claim says
    // whose it is.
    tomarNome();
    QStringList impressoras = m_reserva.impressoras;
    const QString entrada = entradaImpressora(impressora);
    if (!impressora.isEmpty() && !impressoras.contains(entrada))
        impressoras << entrada;
    QVariantMap params = parametrosReserva(*m_reservado, m_reserva);
    params.insert(QStringLiteral("estacao"), m_estacao.nome);
    params.insert(QStringLiteral("impressoras"), impressoras.isEmpty() ? QVariant() : QVariant(impressoras.join(u'\n')));
    if (executar(sqlConfere, params) == 0)
        throw reservaPerdida(m_estacao.nome);
    m_reserva.estacao = m_estacao.nome;
    m_reserva.impressoras = impressoras;
    passoFila(PassoFila::Conferencia, *m_reservado);
}

DesfechoPedidoMobile FilaEtiquetaMobile::imprimirReservado(const std::function<std::optional<QString>()>& imprimir)
{
    const PedidoEtiquetaMobile pedido = m_reserva.pedido;
    const QString numero = QString::number(pedido.codimpetiqueta);
    std::optional<QString> recusa;
    report::ScopedSentJobs enviados;
    try {
        ImpressaoReservada reservada(*this);
        try {
            recusa = imprimir();
        } catch (const report::RefusedLabel& e) {
            // It would be refused the same at every tick: done, with its reason.
            recusa = e.message();
            RegistrarRecusaMobile(pedido, e.message());
        }
    } catch (const ReservaMobilePerdida& e) {
        // Not this station's: whoever holds it now settles it; this station forgets it.
        m_reservado.reset();
        m_verifica.close();
        RegistrarFilaMobile(QStringLiteral("Pedido %1 do %2: %3; %4")
                                .arg(numero, DescricaoPedidoMobile(pedido), e.message(),
                                     enviados.jobs().empty()
                                         ? QStringLiteral("nada foi impresso por esta estação")
                                         : QStringLiteral("impresso em parte por esta estação (trabalhos %1)")
                                               .arg(textoTrabalhos(enviados.jobs()))));
        return DesfechoPedidoMobile::Perdido;
    } catch (const report::UnconfirmedJob& e) {
        // The document reached the print server, which never said whether it took the job: the claim stays,
        // and the server is asked by its key until it answers.
        m_reserva.incerto = true;
        if (!e.printer().isEmpty() && !m_reserva.impressoras.contains(entradaImpressora(e.printer())))
            m_reserva.impressoras << entradaImpressora(e.printer());
        m_estacao.naoMarcados[*m_reservado] = m_reserva;
        m_reservado.reset();
        m_verifica.close();
        RegistrarFilaMobile(QStringLiteral("Pedido %1 do %2: o servidor de impressão recebeu o documento e não "
                                           "confirmou o trabalho (%3); a reserva fica até o servidor dizer se ele "
                                           "existe, sem imprimir de novo")
                                .arg(numero, DescricaoPedidoMobile(pedido), EscaparParaLog(e.message())));
        return DesfechoPedidoMobile::Incerto;
    } catch (...) {
        if (enviados.jobs().empty()) {
            desistir();
            throw;
        }
        // Some of its jobs went out before the failure: printed again, those would come out twice.
        RegistrarFilaMobile(QStringLiteral("Pedido %1 do %2, impresso em parte (%3 trabalhos enviados), "
                                           "não é impresso de novo: %4")
                                .arg(numero, DescricaoPedidoMobile(pedido))
                                .arg(enviados.jobs().size())
                                .arg(EscaparParaLog(vcl::exceptionMessage(std::current_exception()))));
        try {
            anotarTrabalhos(enviados.jobs());
            concluirEnviado();
        } catch (...) {
            // Remembered: the next tick marks it. The print's own error is the one to show.
        }
        throw;
    }
    try {
        anotarTrabalhos(enviados.jobs());
        concluirEnviado();
    } catch (...) {
        // The station remembers it and marks it at its next tick, without printing it again.
        RegistrarFilaMobile(QStringLiteral("pedido %1 %2, não marcado (%3): %4")
                                .arg(numero, recusa ? QStringLiteral("recusado") : QStringLiteral("impresso"),
                                     DescricaoPedidoMobile(pedido),
                                     EscaparParaLog(vcl::exceptionMessage(std::current_exception()))));
        throw;
    }
    return recusa ? DesfechoPedidoMobile::Recusado : DesfechoPedidoMobile::Impresso;
}

void FilaEtiquetaMobile::anotarTrabalhos(const std::vector<report::SentJob>& trabalhos)
{
    if (!m_reservado)
        return;
    if (const auto& antes = antesDaMarca())
        antes(*m_reservado);
    passoFila(PassoFila::Trabalhos, *m_reservado);
    // Remembered: from here on the request is not printed again by this station, whatever the table can be told.
    // Its jobs' numbers are in the claim since the server created them.
    m_estacao.naoMarcados[*m_reservado] = m_reserva;
    if (!m_reserva.trabalhos.isEmpty() || trabalhos.empty())
        return;
    // Accepted through a road that did not tell their creation: written as accepted, which means printed.
    m_reserva.trabalhos = textoTrabalhos(trabalhos);
    m_reserva.numerada = false;
    m_estacao.naoMarcados[*m_reservado] = m_reserva;
    try {
        QVariantMap params = parametrosReserva(*m_reservado, m_reserva);
        params.insert(QStringLiteral("trabalhos"), m_reserva.trabalhos);
        executar(sqlTrabalhos, params);
    } catch (...) {
        // The mark, next, tries a fresh connection; the station remembers the request meanwhile.
    }
}

void FilaEtiquetaMobile::anotarCriado(const QByteArray& servidor, const QString& impressora, int numero,
                                      const QByteArray& marca)
{
    if (!m_reservado)
        return;
    const QString lista = comTrabalho(m_reserva.trabalhos, servidor, impressora, numero, marca);
    QVariantMap params = parametrosReserva(*m_reservado, m_reserva);
    params.insert(QStringLiteral("trabalhos"), lista);
    // Not written, the job goes away empty (the print road withdraws it) and nothing of it prints.
    if (executar(sqlTrabalhos, params) == 0)
        throw reservaPerdida(m_estacao.nome);
    m_reserva.trabalhos = lista;
    // Followed from its creation: a print held up by a silent server, and a tick that comes late, leave the
    // follower to see it print while a short history still keeps it.
    m_estacao.seguidor().seguir(*m_reservado, m_reserva, m_estacao.maquina, m_conexao.settings());
}

void FilaEtiquetaMobile::anotarAceito(const QByteArray& servidor, const QString& impressora, int numero,
                                      const QByteArray& marca, qint64 criadoEm) noexcept
{
    if (!m_reservado)
        return;
    // The record, and with it the job's creation on its server's own clock (`reservafatos`: a server that loses
    // the job before any station asked about it can still be shown to keep a job that ended before it), in one
    // write: the one never lands without the other.
    QVariantMap params;
    try {
        m_reserva.documentos = comTrabalho(m_reserva.documentos, servidor, impressora, numero, marca);
        if (criadoEm > 0) {
            const QString criado =
                comTrabalho({}, servidor, impressora, numero, marca) + QStringLiteral("=criado@") + QString::number(criadoEm);
            if (!m_reserva.fatos.split(QStringLiteral(", "), Qt::SkipEmptyParts).contains(criado))
                m_reserva.fatos = m_reserva.fatos.isEmpty() ? criado : m_reserva.fatos + QStringLiteral(", ") + criado;
        }
        params = parametrosReserva(*m_reservado, m_reserva);
        params.insert(QStringLiteral("documentos"), m_reserva.documentos);
        params.insert(QStringLiteral("lista"), m_reserva.fatos);
    } catch (...) {
        m_reserva.documentosPorGravar = true;
        return;
    }
    // Never assumed written: the claim's connection, else a fresh one (its session may have died while the
    // station stood still before the document); else the station keeps the claim with the record and writes it at
    // its settlings, and the log says so. No row written means the claim is no longer this station's: said, never
    // taken as done.
    std::optional<qint64> escritos;
    bool naNova = false;
    try {
        escritos = executar(sqlDocumentos, params);
    } catch (...) {
    }
    if (!escritos) {
        try {
            naNova = true;
            escritos = executarEmConexaoNova(m_conexao.settings(), sqlDocumentos, params);
        } catch (...) {
        }
    }
    try {
        const QString pedido = QStringLiteral("Pedido %1 do %2").arg(QString::number(*m_reservado),
                                                                   DescricaoPedidoMobile(m_reserva.pedido));
        if (!escritos) {
            m_reserva.documentosPorGravar = true;
            RegistrarFilaMobile(pedido + QStringLiteral(": o servidor de impressão recebeu o documento inteiro do "
                                                        "trabalho %1, e esta estação não conseguiu gravar isso no "
                                                        "banco; ela guarda a reserva e tenta gravar de novo a cada "
                                                        "verificação")
                                             .arg(QString::number(numero)));
        } else if (*escritos > 0) {
            // Followed from now on, while the print goes on with its other jobs.
            m_estacao.seguidor().seguir(*m_reservado, m_reserva, m_estacao.maquina, m_conexao.settings());
        } else {
            db::Connection* conexao = &m_conexao;
            std::unique_ptr<db::Connection> nova;
            if (naNova) {
                db::ConnectionSettings s = m_conexao.settings();
                s.connectTimeoutSeconds = std::min(s.connectTimeoutSeconds, 5);
                nova = std::make_unique<db::Connection>(s);
                nova->open();
                conexao = nova.get();
            }
            RegistrarFilaMobile(pedido + QStringLiteral(": o servidor de impressão recebeu o documento inteiro do "
                                                        "trabalho %1, e esta estação não tem mais a reserva dele: %2")
                                             .arg(QString::number(numero), reservaDeOutro(*conexao, *m_reservado)));
        }
    } catch (...) {
    }
}

void FilaEtiquetaMobile::concluirEnviado()
{
    if (!m_reservado)
        return;
    if (!m_reserva.numerada || trabalhosCriados(m_reserva.trabalhos).empty()) {
        concluir();
        return;
    }
    // A server that took a job's document may still lose it (it dies before writing the job down, or purges it):
    // the claim stays, with its jobs, until their server shows them printing or ended, and the one rule over a
    // sent job marks it at a settling, or gives it back where the server proves it lost them.
    passoFila(PassoFila::Marca, *m_reservado);
    m_reserva.incerto = true;
    m_reserva.enviada = true;
    m_estacao.naoMarcados[*m_reservado] = m_reserva;
    m_estacao.seguidor().seguir(*m_reservado, m_reserva, m_estacao.maquina, m_conexao.settings());
    m_reservado.reset();
    m_verifica.close();
}

void FilaEtiquetaMobile::concluir()
{
    if (!m_reservado)
        return;
    const qint64 codigo = *std::exchange(m_reservado, std::nullopt);
    m_verifica.close();
    m_estacao.naoMarcados.try_emplace(codigo, m_reserva);
    const QVariantMap params = parametrosReserva(codigo, m_reserva);
    passoFila(PassoFila::Marca, codigo);
    qint64 marcados = 0;
    try {
        for (const auto& [nome, valor] : params.asKeyValueRange())
            m_marca.paramByName(nome).setValue(valor);
        marcados = m_marca.execSql();
    } catch (...) {
        // Kept in naoMarcados when this fails too: the next settling marks it.
        marcados = executarEmConexaoNova(m_conexao.settings(), sqlMarca, params);
    }
    // A row rewritten under the mark (a restore in that instant) holds the claim again: marked once more.
    if (marcados == 0 && reservaNaTabela(m_conexao, codigo, identidade(m_reserva)))
        marcados = executar(sqlMarca, params);
    m_estacao.naoMarcados.erase(codigo);
    if (marcados == 0)
        RegistrarFilaMobile(QStringLiteral("Pedido %1 do %2, impresso: o pedido não tem mais a reserva desta estação "
                                           "(banco restaurado ou reserva liberada); não foi marcado")
                                .arg(QString::number(codigo), DescricaoPedidoMobile(m_reserva.pedido)));
}

void FilaEtiquetaMobile::desistir() noexcept
{
    if (!m_reservado)
        return;
    const qint64 codigo = *std::exchange(m_reservado, std::nullopt);
    try {
        m_verifica.close();
        const std::vector<TrabalhoCriado> criados = trabalhosCriados(m_reserva.trabalhos);
        // Decided on the row as it is now (a refusal or a fact another station wrote), this station's record where
        // it could not write it yet; given back only while the row still holds what was read.
        EstacaoFilaMobile::Reserva lida = m_reserva;
        if (!criados.empty() && lerColunasReserva(m_conexao, codigo, lida) && m_reserva.documentosPorGravar)
            lida.documentos = m_reserva.documentos;
        const QVariantMap params = criados.empty() ? parametrosReserva(codigo, m_reserva) : parametrosComoLida(codigo, lida);
        // No job: nothing of it prints. Jobs: what became of them decides, asked of their servers now (a job this
        // station withdrew printed nothing; one still without its document is withdrawn).
        const bool retirados = std::all_of(criados.begin(), criados.end(), [](const TrabalhoCriado& t) {
            const qsizetype barra = t.entrada.lastIndexOf(u'/');
            return report::withdrawnHere(t.entrada.left(barra).toUtf8(), t.entrada.mid(barra + 1), t.numero, t.marca);
        });
        const report::JobOutcome desfecho =
            retirados ? report::JobOutcome::NotPrinted
                      : perguntarAgora(criados,
                                       {lida.documentos, lida.recusados, lida.fatos, servidoresComHistorico(), false},
                                       m_reserva.estacao, m_estacao.maquina, m_reserva.chave)
                            .desfecho;
        const QString pedido = QStringLiteral("Pedido %1 do %2")
                                   .arg(QString::number(codigo), DescricaoPedidoMobile(m_reserva.pedido));
        if (desfecho == report::JobOutcome::NotPrinted) {
            // A job, record, refusal or fact written since keeps it, for this station's next settling.
            if (executar(criados.empty() ? sqlLibera : sqlLiberaNumerada, params) > 0 ||
                !reservaNaTabela(m_conexao, codigo, identidade(m_reserva))) {
                m_estacao.naoMarcados.erase(codigo);
                return;
            }
            m_reserva.incerto = true;
            m_estacao.naoMarcados[codigo] = m_reserva;
            return;
        }
        if (desfecho == report::JobOutcome::Printed) {
            m_estacao.naoMarcados.erase(codigo);
            if (executar(sqlMarca, parametrosReserva(codigo, m_reserva)) > 0)
                RegistrarFilaMobile(pedido + QStringLiteral(": a impressão falhou depois que o servidor de impressão "
                                                            "recebeu o documento (trabalhos %1); marcado impresso, "
                                                            "sem imprimir de novo")
                                                 .arg(EscaparParaLog(m_reserva.trabalhos)));
            return;
        }
        // A job of it may still print, or its server cannot tell now: given back only once its server has told
        // what became of it, at this station's next settling or, once this station no longer holds its name,
        // at another station's.
        m_reserva.incerto = true;
        m_estacao.naoMarcados[codigo] = m_reserva;
    } catch (...) {
        // Left claimed: settled at the next settling.
    }
}

void DefinirAntesDaMarcaMobile(std::function<void(qint64)> antes)
{
    antesDaMarca() = std::move(antes);
}
