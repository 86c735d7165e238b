#include "shell/runs/PedidosParadosMobile.h"

#include "controls/FuncoesUteis.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/JobAccount.h"
#include "shell/runs/ColunasReservaMobile.h"
#include "shell/runs/FilaEtiquetaMobile.h"
#include "shell/runs/TrabalhosReservaMobile.h"

#include <QDateTime>
#include <map>

namespace {
using namespace reservamobile;
} // namespace

std::vector<PedidoMobileParado> FilaEtiquetaMobile::parados(std::chrono::seconds aviso, std::chrono::seconds prazo)
{
    tomarNome();
    db::Query q(&m_conexao);
    q.setSql(QStringLiteral("select m.codimpetiqueta, m.codproduto, m.reservaestacao, "
                            "coalesce(nullif(m.reservachave, ''), m.reservadoem::text, '') as identidade, "
                            "coalesce((extract(epoch from m.reservadoem) * 1000)::bigint, 0) as desde "
                            "from imprimiretiquetamobile m where m.impresso = false and m.reservaestacao is not null "
                            "and (m.reservadoem is null or m.reservadoem < now() - make_interval(secs => :aviso)) "
                            "order by m.codimpetiqueta"));
    q.paramByName(QStringLiteral("aviso")).setInteger(aviso.count());
    q.open();
    m_agoraMs = m_conexao.selectValue(QStringLiteral("select (extract(epoch from now()) * 1000)::bigint")).toLongLong();
    std::vector<PedidoMobileParado> lista;
    for (q.first(); !q.eof(); q.next())
        lista.push_back({q.fieldByName(QStringLiteral("codimpetiqueta")).asInteger(),
                         q.fieldByName(QStringLiteral("codproduto")).asInteger(),
                         q.fieldByName(QStringLiteral("reservaestacao")).asString(),
                         q.fieldByName(QStringLiteral("identidade")).asString(),
                         q.fieldByName(QStringLiteral("desde")).asInteger(),
                         {}});
    q.close();
    std::map<QString, std::optional<qint64>> sessoes;
    for (PedidoMobileParado& p : lista) {
        if (const auto it = m_estacao.motivosEspera.find(p.codimpetiqueta); it != m_estacao.motivosEspera.end()) {
            p.motivo = it->second;
            p.naFila = m_estacao.naFila.count(p.codimpetiqueta) > 0;
            continue;
        }
        // A station that stopped polling (its print failed) or ended no longer holds its name; one started since
        // (this one, or another instance of that machine) may hold it now, and settles that claim at its ticks.
        const qint64 acerto = p.desdeMs + qint64(prazo.count()) * 1000;
        bool comEle = false, deOutraInstancia = false;
        if (p.estacao == m_estacao.nome) {
            comEle = m_reservado == p.codimpetiqueta || m_estacao.naoMarcados.count(p.codimpetiqueta) > 0;
            deOutraInstancia = !comEle;
        } else {
            auto [it, novo] = sessoes.try_emplace(p.estacao);
            if (novo)
                it->second = sessaoDaEstacao(m_conexao, p.estacao);
            comEle = it->second && (*it->second == 0 || p.desdeMs == 0 || p.desdeMs >= *it->second);
            deOutraInstancia = it->second && !comEle;
        }
        if (comEle)
            p.motivo = QStringLiteral("a estação %1 está com ele e ainda não terminou").arg(p.estacao);
        // What that station finds is its own: from here it is only known that it asks, and settles the claim
        // once the server can tell (else the claim stays here, for a person to decide).
        else if (deOutraInstancia && p.estacao == m_estacao.nome)
            p.motivo = QStringLiteral("a estação %1 parou antes de terminá-lo; esta estação, iniciada com esse nome "
                                      "desde então, pergunta ao servidor de impressão se ele foi impresso e o acerta")
                           .arg(p.estacao);
        else if (deOutraInstancia)
            p.motivo = QStringLiteral("a estação %1 parou antes de terminá-lo; a estação iniciada com esse nome desde "
                                      "então pergunta ao servidor de impressão o que houve com ele, e o que ela "
                                      "souber aparece na janela dela (onde, se o servidor não souber dizer, ele "
                                      "espera a decisão de uma pessoa)")
                           .arg(p.estacao);
        else if (p.desdeMs > 0 && acerto > m_agoraMs)
            p.motivo = QStringLiteral("a estação %1 parou antes de terminá-lo; a partir de %2 qualquer estação "
                                      "pergunta ao servidor de impressão se ele foi impresso e o acerta quando o "
                                      "servidor souber dizer")
                           .arg(p.estacao, QDateTime::fromMSecsSinceEpoch(acerto).toLocalTime().toString(
                                               QStringLiteral("dd/MM/yyyy HH:mm")));
        else
            p.motivo = QStringLiteral("a estação %1 parou antes de terminá-lo, e esta estação ainda não teve "
                                      "resposta do servidor de impressão sobre ele")
                           .arg(p.estacao);
    }
    return lista;
}

bool FilaEtiquetaMobile::decidirParado(const PedidoMobileParado& pedido, bool imprimirDeNovo, QString* dito)
{
    tomarNome();
    if (dito)
        dito->clear();
    QVariantMap params = {{QStringLiteral("codimpetiqueta"), pedido.codimpetiqueta},
                          {QStringLiteral("identidade"), pedido.identidade}};
    QString como = imprimirDeNovo ? QStringLiteral("liberado para imprimir de novo")
                                  : QStringLiteral("dado como impresso, sem imprimir de novo");
    bool liberar = imprimirDeNovo;
    // Its jobs that wait without their document withdrawn first at the servers that took them: one whose station
    // stood still before sending it would print besides the new one, or after the person saw the label. What
    // became of its jobs then decides before the person.
    const RetiradaReserva retirada = retirarTrabalhos(params);
    if (!retirada.existe)
        return false;
    params.insert(QStringLiteral("trabalhos"), retirada.trabalhos);
    const QString numero = QString::number(pedido.codimpetiqueta);
    switch (retirada.desfecho) {
    case report::JobOutcome::Printed: {
        liberar = false;
        const QString lista = retirada.impressos.join(QStringLiteral(", "));
        if (!imprimirDeNovo)
            break;
        if (retirada.peloRegistro) {
            como = QStringLiteral("não liberado: o servidor de impressão recebeu o documento inteiro de %1, que saiu "
                                  "na impressora (o servidor já não o conhece); dado como impresso, sem imprimir de "
                                  "novo")
                       .arg(lista);
            if (dito)
                *dito = QStringLiteral("O pedido %1 do celular não foi liberado para imprimir de novo: o servidor de "
                                       "impressão recebeu o documento inteiro da etiqueta dele (%2), como a estação "
                                       "registrou, e ela saiu na impressora. Ele ficou marcado como impresso.")
                            .arg(numero, lista);
        } else {
            como = QStringLiteral("não liberado: o servidor de impressão já tem o documento de %1, que sai (ou saiu) "
                                  "na impressora; dado como impresso, sem imprimir de novo")
                       .arg(lista);
            if (dito)
                *dito = QStringLiteral("O pedido %1 do celular não foi liberado para imprimir de novo: o servidor de "
                                       "impressão já tem o documento da etiqueta dele (%2), que sai ou já saiu na "
                                       "impressora. Ele ficou marcado como impresso.")
                            .arg(numero, lista);
        }
        break;
    }
    case report::JobOutcome::WithdrawalRefused: {
        // Either choice would let it print twice: the job may still get its document.
        m_estacao.motivosEspera[pedido.codimpetiqueta] =
            QStringLiteral("não se sabe se ele foi impresso: %1").arg(retirada.recusa);
        RegistrarFilaMobile(QStringLiteral("pedido %1 (produto %2), reservado por %3: %4 pedido na estação %5, e a "
                                           "reserva fica: %6")
                                .arg(numero, QString::number(pedido.codproduto), EscaparParaLog(pedido.estacao),
                                     imprimirDeNovo ? QStringLiteral("imprimir de novo") : QStringLiteral("deixar como impresso"),
                                     m_estacao.nome, retirada.recusa));
        if (dito)
            *dito = QStringLiteral("O pedido %1 do celular não foi alterado: %2.").arg(numero, retirada.recusa);
        return false;
    }
    case report::JobOutcome::Queued:
        // Its document waits in the queue and prints there: printed again, it would come out twice. Marked once
        // it starts, by the settling; a person who says it printed is taken at their word.
        if (!imprimirDeNovo) {
            liberar = false;
            break;
        }
        RegistrarFilaMobile(QStringLiteral("pedido %1 (produto %2), reservado por %3: imprimir de novo pedido na "
                                           "estação %4, e a reserva fica: o servidor de impressão tem o documento de "
                                           "%5, que espera na fila para sair na impressora")
                                .arg(numero, QString::number(pedido.codproduto), EscaparParaLog(pedido.estacao),
                                     m_estacao.nome, retirada.naFila.join(QStringLiteral(", "))));
        if (dito)
            *dito = QStringLiteral("O pedido %1 do celular não foi liberado para imprimir de novo: o servidor de "
                                   "impressão tem o documento da etiqueta dele (%2), que espera na fila para sair na "
                                   "impressora. Ele fica marcado como impresso quando começar a sair.")
                        .arg(numero, retirada.naFila.join(QStringLiteral(", ")));
        return false;
    case report::JobOutcome::Silent: {
        const QString porque = retirada.semRetirar.join(QStringLiteral("; "));
        // Left as printed: nothing more prints from here, whatever the job waiting there does.
        if (!imprimirDeNovo) {
            if (!porque.isEmpty())
                como += QStringLiteral(" (os trabalhos dele não puderam ser retirados: %1)").arg(porque);
            break;
        }
        // A withdrawal nothing answered (a reset, silence, a server this station cannot reach) withdrew nothing:
        // the job waiting there may still print, beside the new one. Kept as a refusal is, and written with the
        // claim as one: once that server answers, any station settles the claim by the same rule (a job it no
        // longer knows, never recorded as taken whole, whose station can no longer write that, printed nothing).
        {
            const QVariantMap reserva = {{QStringLiteral("codimpetiqueta"), pedido.codimpetiqueta},
                                         {QStringLiteral("identidade"), pedido.identidade}};
            QString fatos = retirada.fatos, recusados = retirada.recusados;
            anotarNaReserva(sqlFatos, reserva, fatos, fatosSemResposta(retirada.calados));
            anotarNaReserva(sqlRecusados, reserva, recusados, retirada.calados);
        }
        const QString motivo =
            QStringLiteral("o trabalho dele não pôde ser retirado do servidor de impressão (%1), e enquanto esse "
                           "servidor não responder o trabalho que espera lá ainda pode sair na impressora")
                .arg(porque);
        m_estacao.motivosEspera[pedido.codimpetiqueta] = QStringLiteral("não se sabe se ele foi impresso: %1").arg(motivo);
        RegistrarFilaMobile(QStringLiteral("pedido %1 (produto %2), reservado por %3: imprimir de novo pedido na "
                                           "estação %4, e a reserva fica: %5")
                                .arg(numero, QString::number(pedido.codproduto), EscaparParaLog(pedido.estacao),
                                     m_estacao.nome, EscaparParaLog(motivo)));
        if (dito)
            *dito = QStringLiteral("O pedido %1 do celular não foi liberado para imprimir de novo: %2. Ele fica "
                                   "reservado até esse servidor responder; então qualquer estação o acerta pelo que o "
                                   "servidor disser: se o trabalho não saiu nem pode mais sair, o pedido é impresso de "
                                   "novo sem outra escolha (se nem o servidor souber dizer, ele volta a esperar aqui "
                                   "a decisão de uma pessoa).")
                        .arg(numero, motivo);
        return false;
    }
    default:
        break;
    }
    // Given back only while the claim is as this choice read it (its jobs, record, refusals and facts): one written
    // since keeps it, and the choice is made again on what it says.
    if (liberar) {
        params.insert(QStringLiteral("documentos"), retirada.documentos);
        params.insert(QStringLiteral("recusados"), retirada.recusados);
        params.insert(QStringLiteral("fatos"), retirada.fatos);
    }
    if (executar(liberar ? sqlLiberaNumerada
                         : sqlMarca + QStringLiteral(" and reservatrabalhos is not distinct from :trabalhos"),
                 params) == 0) {
        if (dito)
            dito->clear();
        return false;
    }
    m_estacao.ditos.erase(pedido.codimpetiqueta);
    m_estacao.motivosEspera.erase(pedido.codimpetiqueta);
    m_estacao.naFila.erase(pedido.codimpetiqueta);
    m_estacao.naoMarcados.erase(pedido.codimpetiqueta);
    RegistrarFilaMobile(QStringLiteral("pedido %1 (produto %2), reservado por %3: %4 por decisão de quem está na "
                                       "estação %5")
                            .arg(numero, QString::number(pedido.codproduto), EscaparParaLog(pedido.estacao), como,
                                 m_estacao.nome));
    return true;
}

FilaEtiquetaMobile::RetiradaReserva FilaEtiquetaMobile::retirarTrabalhos(const QVariantMap& params)
{
    RetiradaReserva retirada;
    db::Query q(&m_conexao);
    q.setSql(QStringLiteral("select reservaestacao, reservachave, reservatrabalhos, "
                            "coalesce(reservadocumentos, '') as reservadocumentos, "
                            "coalesce(reservarecusados, '') as reservarecusados, "
                            "coalesce(reservafatos, '') as reservafatos, "
                            "coalesce((extract(epoch from reservadoem) * 1000)::bigint, 0) as conferidaem, "
                            "(extract(epoch from now()) * 1000)::bigint as agora from imprimiretiquetamobile ") +
             condicaoReserva);
    for (const auto& [nome, valor] : params.asKeyValueRange())
        q.paramByName(nome).setValue(valor);
    q.open();
    if (q.isEmpty())
        return retirada;
    retirada.existe = true;
    const QVariant lista = q.fieldByName(QStringLiteral("reservatrabalhos")).value();
    const QString estacao = q.fieldByName(QStringLiteral("reservaestacao")).asString();
    const QString chave = q.fieldByName(QStringLiteral("reservachave")).asString();
    const QString documentos = q.fieldByName(QStringLiteral("reservadocumentos")).asString();
    const QString recusados = q.fieldByName(QStringLiteral("reservarecusados")).asString();
    QString fatos = q.fieldByName(QStringLiteral("reservafatos")).asString();
    const qint64 conferidaEm = q.fieldByName(QStringLiteral("conferidaem")).asInteger();
    const qint64 agora = q.fieldByName(QStringLiteral("agora")).asInteger();
    q.close();
    retirada.trabalhos = lista;
    retirada.documentos = documentos;
    retirada.recusados = recusados;
    retirada.fatos = fatos;
    // An earlier version's list names jobs the server accepted, which no withdrawal undoes.
    if (!listaDeCriados(lista))
        return retirada;
    // Another station's session holding its name may hold a record it has not written yet, and so may a station
    // whose session ended a moment ago (PrazoRegistroMobile); this station's own records are in its memory.
    bool viva = false;
    if (estacao != m_estacao.nome) {
        EstacaoFilaMobile::Reserva r;
        r.estacao = estacao;
        r.reservadoemMs = conferidaEm;
        m_agoraMs = agora;
        const bool presente = estacaoPresente(m_conexao, estacao);
        viva = presente || ateRegistro(r, presente) > 0;
    }
    QString documentosConhecidos = documentos;
    if (const auto it = m_estacao.naoMarcados.find(params.value(QStringLiteral("codimpetiqueta")).toLongLong());
        it != m_estacao.naoMarcados.end() && it->second.documentosPorGravar)
        documentosConhecidos = it->second.documentos;
    const ApuracaoReserva a =
        perguntarAgora(trabalhosCriados(lista.toString()),
                       {documentosConhecidos, recusados, fatos, servidoresComHistorico(), viva}, estacao,
                       m_estacao.maquina, chave);
    QString recusadosAgora = recusados;
    anotarNaReserva(sqlRecusados, params, recusadosAgora, a.registroRecusas);
    anotarNaReserva(sqlFatos, params, fatos, a.registroFatos);
    anotarHistorico(a.comHistorico);
    retirada.desfecho = a.desfecho;
    retirada.impressos = a.impressos;
    retirada.naFila = a.naFila;
    retirada.peloRegistro = a.peloRegistro;
    retirada.semRetirar = a.semConsulta + a.falhas;
    retirada.calados = a.calados;
    retirada.recusados = recusadosAgora;
    retirada.fatos = fatos;
    if (a.desfecho == report::JobOutcome::WithdrawalRefused)
        retirada.recusa = motivoRecusa(a);
    return retirada;
}

