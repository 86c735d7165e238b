#include "shell/runs/ImpressaoMobile.h"

#include "controls/FuncoesUteis.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/report/PrintSink.h"
#include "platform/report/ReportError.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ConsultasJanelaPrincipal.h"
#include "shell/ContextoImpressao.h"
#include "shell/runs/FilaEtiquetaMobile.h"
#include "shell/runs/PassosFila.h"
#include "shell/TFAvisoEtiquetaMobile.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QSignalBlocker>
#include <QLoggingCategory>
#include <QTimer>
#include <array>
#include <functional>

Q_LOGGING_CATEGORY(lcFilaMobile, "etiqueta.filamobile")

namespace {

// The list's filter (a search or the stock filter) may hide the product a request names: it is lifted while
// the request prints and put back afterwards.
class FiltroSuspenso {
public:
    explicit FiltroSuspenso(db::Query& produtos) : m_produtos(produtos), m_filtrado(produtos.filtered())
    {
        if (m_filtrado)
            m_produtos.setFiltered(false);
    }
    ~FiltroSuspenso()
    {
        if (!m_filtrado)
            return;
        try {
            m_produtos.setFiltered(true);
        } catch (...) {
            // The filter compiled before; a list that changed under it simply stays unfiltered.
        }
    }
    FiltroSuspenso(const FiltroSuspenso&) = delete;
    FiltroSuspenso& operator=(const FiltroSuspenso&) = delete;

private:
    db::Query& m_produtos;
    bool m_filtrado;
};

bool localizarProduto(db::Query& produtos, qint64 codproduto)
{
    return produtos.locate(QStringLiteral("CodProduto"), codproduto);
}

// The waiting window is shown while a request prints and goes away whatever happens.
class AvisoImprimindo {
public:
    explicit AvisoImprimindo(TFImprimeEtiqueta& janela) : m_aviso(vcl::ensureForm(FAvisoEtiquetaMobile, &janela))
    {
        m_aviso.show();
        // Painted now: the print that follows keeps the event loop busy.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~AvisoImprimindo() { m_aviso.close(); }
    AvisoImprimindo(const AvisoImprimindo&) = delete;
    AvisoImprimindo& operator=(const AvisoImprimindo&) = delete;

private:
    TFAvisoEtiquetaMobile& m_aviso;
};

// What a tick changes on the window, put back on every way out.
class EstadoTick {
public:
    explicit EstadoTick(TFImprimeEtiqueta& janela) : m_janela(janela) { m_janela.mobile = true; }
    ~EstadoTick()
    {
        m_janela.mobile = false;
        m_janela.fundopretomobile = false;
        if (FAvisoEtiquetaMobile)
            FAvisoEtiquetaMobile->close();
    }
    EstadoTick(const EstadoTick&) = delete;
    EstadoTick& operator=(const EstadoTick&) = delete;

private:
    TFImprimeEtiqueta& m_janela;
};

// What the queue keeps between ticks, on the window it serves.
class EstadoFilaMobile : public QObject {
public:
    explicit EstadoFilaMobile(QObject* janela) : QObject(janela) { setObjectName(nome()); }
    static QString nome() { return QStringLiteral("estadoFilaMobile"); }
    EstacaoFilaMobile estacao;
    // The request last told in the log as waiting for the product list: told once, not at every tick.
    qint64 aguardandoLista = 0;
};

EstadoFilaMobile& estadoDaJanela(TFImprimeEtiqueta& janela)
{
    auto* estado = janela.findChild<EstadoFilaMobile*>(EstadoFilaMobile::nome(), Qt::FindDirectChildrenOnly);
    if (!estado)
        estado = new EstadoFilaMobile(&janela);
    return *estado;
}

db::Connection& conexaoDaFila(TFImprimeEtiqueta& janela)
{
    if (!janela.ConexaoFilaMobile) {
        janela.ConexaoFilaMobile = janela.ZConnection1.clone();
        db::ConnectionSettings s = janela.ConexaoFilaMobile->settings();
        s.applicationName = s.applicationName.isEmpty() ? QStringLiteral("ImprimeEtiqueta fila mobile")
                                                        : s.applicationName + QStringLiteral(" fila mobile");
        janela.ConexaoFilaMobile->setSettings(s);
    }
    janela.ConexaoFilaMobile->open();
    return *janela.ConexaoFilaMobile;
}

void largarConexaoDaFila(TFImprimeEtiqueta& janela)
{
    for (db::Query* q : {janela.VerificaEtiquetaMobile, janela.QryImprimiuEtiqueta}) {
        q->close();
        q->setConnection(&janela.ZConnection1);
    }
    janela.ConexaoFilaMobile.reset();
}

// A refused request is marked done like a printed one (the table has nothing else); the log says why it
// printed nothing.
std::optional<QString> naoImpresso(const PedidoEtiquetaMobile& pedido, const QString& motivo)
{
    RegistrarRecusaMobile(pedido, motivo);
    return motivo;
}

// The window as the user left it: the search texts and what they found, the row, the filter and the order. A
// tick puts it back, so that "Imprimir" afterwards prints what the user chose, not the phone's product.
class JanelaComoEstava {
public:
    explicit JanelaComoEstava(TFImprimeEtiqueta& janela) : m_janela(janela), m_estado(janela.EstadoPesquisaAtual()) {}
    ~JanelaComoEstava()
    {
        try {
            m_janela.RestaurarEstadoPesquisa(m_estado);
        } catch (...) {
            // A list that cannot be put back as it was stays as it is; nothing prints from here.
        }
    }
    JanelaComoEstava(const JanelaComoEstava&) = delete;
    JanelaComoEstava& operator=(const JanelaComoEstava&) = delete;

private:
    TFImprimeEtiqueta& m_janela;
    const TFImprimeEtiqueta::EstadoPesquisa m_estado;
};

// The product list read for a request, under the same lock limit as every read of the list: a table another
// session holds makes the request wait for a later tick, not the window for the server.
class ListaEmUso : public std::runtime_error {
public:
    ListaEmUso() : std::runtime_error("lista em uso") {}
};

// Whether another session holds, or waits for, the one lock a read of the list waits behind: asked of the
// server's lock table, which answers at once. The window is then not held up at all (at start-up the list's
// own read has just waited its limit); a hold taken between this and the read still meets the limit.
bool produtosTravados(db::Connection& conexao)
{
    if (conexao.driver() != db::Driver::PostgreSQL)
        return false;
    return conexao
        .selectValue(QStringLiteral("select exists(select 1 from pg_locks where relation = to_regclass('produto') "
                                    "and mode = 'AccessExclusiveLock' and pid <> pg_backend_pid())"))
        .toBool();
}

// Every read of the list a request makes, its print's own included: a table another session holds is "try
// again at the next tick", never an error that stops the queue.
void lerLista(TFImprimeEtiqueta& janela, const std::function<void()>& leitura)
{
    if (produtosTravados(janela.ZConnection1))
        throw ListaEmUso();
    try {
        leitura();
    } catch (const db::Error& e) {
        if (e.message() != TabelaProdutosEmUso())
            throw;
        throw ListaEmUso();
    }
}

// A person's choice on the request the window shows as waiting, made on the queue's own connection.
void decidirPedidoParado(TFImprimeEtiqueta& janela, const PedidoMobileParado& pedido, bool imprimirDeNovo)
{
    if (imprimirDeNovo &&
        vcl::messageDlg(QStringLiteral("Imprimir de novo o pedido %1 do celular? Se a etiqueta dele já saiu na "
                                       "impressora, ela sairá outra vez. Um trabalho dele que ainda espera num "
                                       "servidor de impressão pode sair depois: esta estação o retira de lá antes, e "
                                       "não libera o pedido se o servidor não responder.")
                            .arg(pedido.codimpetiqueta),
                        vcl::MsgDlgType::Confirmation, vcl::mbYesNo) != vcl::mrYes)
        return;
    try {
        FilaEtiquetaMobile fila(conexaoDaFila(janela), *janela.VerificaEtiquetaMobile, *janela.QryImprimiuEtiqueta,
                                estadoDaJanela(janela).estacao);
        QString dito;
        fila.decidirParado(pedido, imprimirDeNovo, &dito);
        MostrarPedidosParados(janela, fila.parados(prazosFila().aviso, prazosFila().reserva));
        // A station whose polling stopped holds no name: its claims are any station's to settle.
        if (!janela.Timer1->isActive())
            largarConexaoDaFila(janela);
        if (!dito.isEmpty())
            vcl::messageDlg(dito, vcl::MsgDlgType::Information, vcl::mbOK);
    } catch (...) {
        vcl::messageDlg(QStringLiteral("O pedido %1 do celular não pôde ser alterado: %2")
                            .arg(QString::number(pedido.codimpetiqueta),
                                 vcl::exceptionMessage(std::current_exception())),
                        vcl::MsgDlgType::Error, vcl::mbOK);
    }
}

} // namespace

void MostrarPedidosParados(TFImprimeEtiqueta& janela, const std::vector<PedidoMobileParado>& parados)
{
    auto* aviso = janela.findChild<QWidget*>(QStringLiteral("AvisoPedidosMobile"));
    if (parados.empty()) {
        if (aviso)
            janela.statusBar()->hide();
        return;
    }
    if (!aviso) {
        aviso = new QWidget;
        aviso->setObjectName(QStringLiteral("AvisoPedidosMobile"));
        auto* linha = new QHBoxLayout(aviso);
        linha->setContentsMargins(4, 2, 4, 2);
        auto* texto = new QLabel(aviso);
        texto->setObjectName(QStringLiteral("TextoPedidosMobile"));
        texto->setWordWrap(true);
        texto->setTextFormat(Qt::PlainText);
        linha->addWidget(texto, 1);
        for (const bool deNovo : {true, false}) {
            auto* botao = new QPushButton(deNovo ? QStringLiteral("Imprimir de novo")
                                                 : QStringLiteral("Deixar como impresso"),
                                          aviso);
            botao->setObjectName(deNovo ? QStringLiteral("ImprimirPedidoMobileDeNovo")
                                        : QStringLiteral("DeixarPedidoMobile"));
            QObject::connect(botao, &QPushButton::clicked, aviso, [&janela, aviso, deNovo] {
                const auto pedido = aviso->property("pedido").value<PedidoMobileParado>();
                decidirPedidoParado(janela, pedido, deNovo);
            });
            linha->addWidget(botao);
        }
        janela.statusBar()->addWidget(aviso, 1);
    }
    // The oldest one, with its choice; the others after it is settled.
    const PedidoMobileParado& p = parados.front();
    aviso->setProperty("pedido", QVariant::fromValue(p));
    QString texto =
        (p.naFila ? QStringLiteral("O pedido %1 do celular (produto %2) está reservado desde %3 e espera no servidor "
                                   "de impressão: %4. Ele sai quando a fila andar e fica marcado como impresso "
                                   "quando começar a sair; nada é preciso aqui.")
                  : QStringLiteral("O pedido %1 do celular (produto %2) está reservado desde %3 e não foi impresso nem "
                                   "acertado: %4. Confira na impressora se a etiqueta saiu: se não saiu, clique em "
                                   "\"Imprimir de novo\"; se saiu, clique em \"Deixar como impresso\"."))
            .arg(QString::number(p.codimpetiqueta), QString::number(p.codproduto),
                 p.desdeMs > 0 ? QDateTime::fromMSecsSinceEpoch(p.desdeMs).toLocalTime().toString(
                                     QStringLiteral("dd/MM/yyyy HH:mm"))
                               : QStringLiteral("hora desconhecida"),
                 p.motivo);
    if (parados.size() > 1)
        texto += QStringLiteral(" Há mais %1 pedido(s) do celular esperando.").arg(parados.size() - 1);
    aviso->findChild<QLabel*>(QStringLiteral("TextoPedidosMobile"))->setText(texto);
    janela.statusBar()->show();
}

EstacaoFilaMobile& EstacaoFilaDaJanela(TFImprimeEtiqueta& janela) { return estadoDaJanela(janela).estacao; }

std::optional<QString> ImprimirPedidoMobile(TFImprimeEtiqueta& janela, const PedidoEtiquetaMobile& pedido)
{
    if (pedido.qtdimp < 1)
        return naoImpresso(pedido, QStringLiteral("quantidade %1 abaixo de 1").arg(pedido.qtdimp));
    // As the copies dialog refuses it: a count that large is a mistake, not a job.
    if (pedido.qtdimp > LimiteCopiasImpressao)
        return naoImpresso(
            pedido,
            QStringLiteral("quantidade %1 acima do limite de %2 cópias").arg(pedido.qtdimp).arg(LimiteCopiasImpressao));
    const std::optional<BotaoImpressao> botao = BotaoPedidoMobile(pedido.nomebotao);
    if (!botao)
        return naoImpresso(pedido, QStringLiteral("botão desconhecido \"%1\"").arg(pedido.nomebotao));

    db::Query& produtos = *janela.ZQuery1;
    if (!produtos.isActive())
        lerLista(janela, [&] { LerListaProdutos(janela.ZConnection1, [&produtos] { produtos.open(); }); });
    FiltroSuspenso filtro(produtos);
    if (!localizarProduto(produtos, pedido.codproduto)) {
        // a product registered since the list was read
        lerLista(janela, [&] { LerListaProdutos(janela.ZConnection1, [&produtos] { produtos.refresh(); }); });
        if (!localizarProduto(produtos, pedido.codproduto))
            return naoImpresso(pedido, QStringLiteral("produto fora da lista de produtos"));
    }

    TContextoImpressao& c = ContextoImpressao;
    c.falhaImpressao.clear();
    janela.fundopretomobile = pedido.fundopreto;
    try {
        // The print reads the list again before its job.
        lerLista(janela, [&] { ImprimirProdutoAtual(janela, *botao); });
    } catch (const report::RefusedLabel& e) {
        // It would fail the same way at every tick: refused, not left pending.
        return naoImpresso(pedido, e.message());
    } catch (const PedidoMobileRecusado& e) {
        return naoImpresso(pedido, e.motivo());
    }
    // A print path that shows its own error instead of raising it leaves it here: the request failed.
    if (!c.falhaImpressao.isEmpty())
        throw vcl::Exception(std::exchange(c.falhaImpressao, QString()));
    return std::nullopt;
}

void VerificarEtiquetasMobile(TFImprimeEtiqueta& janela)
{
    if (!ConfiguracaoLigada(QStringLiteral("etiquetamobile")))
        return;
    // The print context serves one job at a time, and a person at this station is answering a window.
    if (ContextoImpressao.trabalhoEmAndamento || QApplication::activeModalWidget())
        return;

    janela.Timer1->stop();
    bool falhou = false;
    QString erro;
    {
        EstadoTick estado(janela);
        std::optional<JanelaComoEstava> comoEstava;
        try {
            db::Connection& conexao = conexaoDaFila(janela);
            EstadoFilaMobile& estadoFila = estadoDaJanela(janela);
            FilaEtiquetaMobile fila(conexao, *janela.VerificaEtiquetaMobile, *janela.QryImprimiuEtiqueta,
                                    estadoFila.estacao);
            fila.acertar(prazosFila().reserva, prazosFila().envio);
            const std::optional<qint64> destino = DestinoEtiquetaMobile(janela.destino);
            // The requests there are now; those that come meanwhile wait for the next tick, so a busy queue
            // never keeps the window from its user.
            const qint64 ultimo =
                conexao
                    .selectValue(QStringLiteral("select coalesce(max(codimpetiqueta), 0) from imprimiretiquetamobile"))
                    .toLongLong();
            while (const std::optional<PedidoEtiquetaMobile> pedido = fila.reservar(destino, ultimo)) {
                if (!comoEstava)
                    comoEstava.emplace(janela);
                try {
                    const DesfechoPedidoMobile desfecho = fila.imprimirReservado([&] {
                        AvisoImprimindo aviso(janela);
                        return ImprimirPedidoMobile(janela, *pedido);
                    });
                    // The print server is not answering about a document it took: the next tick asks it.
                    if (desfecho == DesfechoPedidoMobile::Incerto)
                        break;
                } catch (const ListaEmUso&) {
                    // Nothing went out: the request waits for a list that can be read, and polling goes on.
                    if (std::exchange(estadoFila.aguardandoLista, pedido->codimpetiqueta) != pedido->codimpetiqueta)
                        RegistrarFilaMobile(QStringLiteral("Pedido %1 do %2 aguarda: %3")
                                                .arg(QString::number(pedido->codimpetiqueta),
                                                     DescricaoPedidoMobile(*pedido), TabelaProdutosEmUso()));
                    break;
                }
                janela.fundopretomobile = false;
            }
            MostrarPedidosParados(janela, fila.parados(prazosFila().aviso, prazosFila().reserva));
        } catch (const FilaMobileAguarda&) {
            // Said in the log once; the queue tries again at every tick, and polling goes on.
        } catch (...) {
            falhou = true;
            erro = vcl::exceptionMessage(std::current_exception());
            qCWarning(lcFilaMobile).noquote() << "fila mobile parada:" << erro;
            // This station stops polling: its session and with it its name go, so a claim it could not settle
            // (a print that failed while its print server could not be asked) is settled by any other station,
            // as one of a station that is gone, and every window says it stopped.
            largarConexaoDaFila(janela);
        }
    }
    if (falhou) {
        // This station stops polling until the program starts again.
        vcl::messageDlg(erro + QStringLiteral(" Erro ao verificar etiquetas Mobile"), vcl::MsgDlgType::Error,
                        vcl::mbOK);
        return;
    }
    janela.Timer1->start();
}

