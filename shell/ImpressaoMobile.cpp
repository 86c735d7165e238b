#include "shell/ImpressaoMobile.h"

#include "controls/FuncoesUteis.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/ReportError.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/FilaEtiquetaMobile.h"
#include "shell/TFAvisoEtiquetaMobile.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTimer>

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

// The error log is where staff find what the queue did with a request beyond printing it.
void registrar(const QString& texto)
{
    qCWarning(lcFilaMobile).noquote() << texto;
    try {
        GravarLogFuncao(QStringLiteral("Etiqueta Mobile"), texto, false, false);
    } catch (const LogErroFalhou& e) {
        qCWarning(lcFilaMobile).noquote() << e.message();
    }
}

QString dadosDoPedido(const PedidoEtiquetaMobile& pedido)
{
    return QStringLiteral("produto %1, quantidade %2, botão \"%3\"")
        .arg(QString::number(pedido.codproduto), QString::number(pedido.qtdimp), pedido.nomebotao);
}

// A refused request is marked done like a printed one (the table has nothing else); the log says why it
// printed nothing.
std::optional<QString> naoImpresso(const PedidoEtiquetaMobile& pedido, const QString& motivo)
{
    registrar(QStringLiteral("Pedido %1 do %2, não impresso: %3")
                  .arg(QString::number(pedido.codimpetiqueta), dadosDoPedido(pedido), motivo));
    return motivo;
}

// The job went out but no connection took the mark: kept on this station, so that it never prints again.
void impressoNaoMarcado(const PedidoEtiquetaMobile& pedido, PedidosNaoMarcados& naoMarcados, const QString& erro)
{
    QString guardado;
    try {
        naoMarcados.lembrar(pedido.codimpetiqueta);
    } catch (const vcl::Exception& e) {
        guardado = QStringLiteral(" Atenção: ") + e.message() +
                   QStringLiteral("; confira o pedido antes que seja impresso de novo.");
    }
    registrar(QStringLiteral("pedido %1 impresso, não marcado (%2): %3%4")
                  .arg(QString::number(pedido.codimpetiqueta), dadosDoPedido(pedido), erro, guardado));
}

} // namespace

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
        produtos.open();
    FiltroSuspenso filtro(produtos);
    if (!localizarProduto(produtos, pedido.codproduto)) {
        produtos.refresh(); // a product registered since the list was read
        if (!localizarProduto(produtos, pedido.codproduto))
            return naoImpresso(pedido, QStringLiteral("produto fora da lista de produtos"));
    }

    TContextoImpressao& c = ContextoImpressao;
    c.falhaImpressao.clear();
    janela.fundopretomobile = pedido.fundopreto;
    try {
        ImprimirProdutoAtual(janela, *botao);
    } catch (const report::BarcodeError& e) {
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
        try {
            db::Connection& conexao = conexaoDaFila(janela);
            FilaEtiquetaMobile fila(conexao, *janela.VerificaEtiquetaMobile, *janela.QryImprimiuEtiqueta);
            const std::optional<qint64> destino = DestinoEtiquetaMobile(janela.destino);
            // The requests there are now; those that come meanwhile wait for the next tick, so a busy queue
            // never keeps the window from its user.
            const qint64 ultimo =
                conexao
                    .selectValue(QStringLiteral("select coalesce(max(codimpetiqueta), 0) from imprimiretiquetamobile"))
                    .toLongLong();
            PedidosNaoMarcados naoMarcados(conexao.settings());
            while (const std::optional<PedidoEtiquetaMobile> pedido = fila.reservar(destino)) {
                if (pedido->codimpetiqueta > ultimo) {
                    fila.desistir();
                    break;
                }
                if (naoMarcados.contem(pedido->codimpetiqueta)) {
                    fila.concluir();
                    naoMarcados.esquecer(pedido->codimpetiqueta);
                    registrar(QStringLiteral("Pedido %1 do %2, já impresso antes: marcado agora, sem imprimir de novo")
                                  .arg(QString::number(pedido->codimpetiqueta), dadosDoPedido(*pedido)));
                    continue;
                }
                std::optional<QString> recusa;
                {
                    AvisoImprimindo aviso(janela);
                    recusa = ImprimirPedidoMobile(janela, *pedido);
                }
                try {
                    fila.concluir();
                } catch (...) {
                    // A refusal is refused again at the next claim; a job that went out must not go again.
                    if (!recusa)
                        impressoNaoMarcado(*pedido, naoMarcados, vcl::exceptionMessage(std::current_exception()));
                    throw;
                }
                janela.fundopretomobile = false;
            }
        } catch (...) {
            falhou = true;
            erro = vcl::exceptionMessage(std::current_exception());
            qCWarning(lcFilaMobile).noquote() << "fila mobile parada:" << erro;
            // The claim went with the rollback; a broken link is made afresh at the next start.
            if (janela.ConexaoFilaMobile && !janela.ConexaoFilaMobile->ping())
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
