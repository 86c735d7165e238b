// A station of the phone queue in a process of its own, for the test that drains the queue with several of them
// while faults come: it settles, claims and prints each request as the window's tick does, one small label per
// request sent to the print server through the program's print road (the claim's key in the job's name, the
// claim checked just before the job), and after any error starts over at its next round, as the tick does at
// the next tick. A request whose button is "Recusar" is refused as a label with bars of one dot. It runs until
// the file named by its last argument exists.
//
// Arguments: machine name, printer, log folder, end file. Environment: FILA_PG_HOST, FILA_PG_PORT, FILA_PG_USER,
// FILA_PG_PASSWORD, FILA_PG_DATABASE, FILA_PRAZO and FILA_ENVIO (seconds), CUPS_SERVER.
#include "controls/FuncoesUteis.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/PrintSink.h"
#include "platform/report/ReportError.h"
#include "shell/FilaEtiquetaMobile.h"

#include <QFile>
#include <QGuiApplication>
#include <QThread>

#include <cstdio>

namespace {

std::shared_ptr<const report::PreparedReport> folha(const QString& texto)
{
    auto folha = std::make_shared<report::PreparedReport>();
    folha->layoutName = QStringLiteral("estresse");
    report::PreparedItem item;
    item.rectMm = QRectF(5, 5, 80, 10);
    item.text = texto;
    item.color = Qt::black;
    folha->pages.push_back({QSizeF(100, 29), {item}});
    return folha;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 5)
        return 2;
    const QString maquina = QString::fromLocal8Bit(argv[1]);
    const QString impressora = QString::fromLocal8Bit(argv[2]);
    DefinirPastaLogErro(QString::fromLocal8Bit(argv[3]));
    const QString fim = QString::fromLocal8Bit(argv[4]);

    db::ConnectionSettings s;
    s.host = qEnvironmentVariable("FILA_PG_HOST");
    s.port = qEnvironmentVariableIntValue("FILA_PG_PORT");
    s.user = qEnvironmentVariable("FILA_PG_USER");
    s.password = qEnvironmentVariable("FILA_PG_PASSWORD");
    s.database = qEnvironmentVariable("FILA_PG_DATABASE");
    s.applicationName = QStringLiteral("estacao estresse");
    s.connectTimeoutSeconds = 3;
    const std::chrono::seconds prazo(qEnvironmentVariableIntValue("FILA_PRAZO"));
    const std::chrono::seconds envio(qEnvironmentVariableIntValue("FILA_ENVIO"));

    EstacaoFilaMobile estacao;
    estacao.maquina = maquina;
    db::Connection conexao(s);
    db::Query verifica(&conexao);
    db::Query marca(&conexao);
    while (!QFile::exists(fim)) {
        try {
            conexao.open();
            FilaEtiquetaMobile fila(conexao, verifica, marca, estacao);
            fila.acertar(prazo, envio);
            while (const std::optional<PedidoEtiquetaMobile> pedido = fila.reservar(std::nullopt)) {
                const DesfechoPedidoMobile desfecho = fila.imprimirReservado([&]() -> std::optional<QString> {
                    if (pedido->nomebotao == QLatin1String("Recusar"))
                        throw report::RefusedLabel(QStringLiteral("barras de 1 ponto"));
                    const report::ScopedJobTitle titulo(QStringLiteral("pedido %1").arg(pedido->codimpetiqueta));
                    report::PrintJob job;
                    job.layoutName = QStringLiteral("estresse");
                    job.options = {impressora, 1, false};
                    job.report = folha(job.title);
                    report::jobRecorder()->deliver(job);
                    return std::nullopt;
                });
                if (desfecho == DesfechoPedidoMobile::Incerto || QFile::exists(fim))
                    break;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(estacao.nome), e.what());
        }
        QThread::msleep(150);
    }
    return 0;
}
