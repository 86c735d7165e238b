#include "shell/runs/ImpressaoEstoque.h"

#include "dispatch/rules/EscolhaLayout.h"
#include "dispatch/rules/TresPorLinha.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Query.h"
#include "platform/report/Barcode.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutObject.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrintSink.h"
#include "platform/report/ReportError.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ConsultasJanelaPrincipal.h"
#include "shell/ContextoImpressao.h"
#include "shell/EtiquetaLeiPrecificacao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFConfiguracao.h"
#include "shell/TFImprimeEtiqueta.h"
#include "shell/runs/ContaEstoque.h"
#include "shell/runs/FluxoEstoque.h"
#include "shell/runs/JanelaEstoque.h"

#include <QHash>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

Q_LOGGING_CATEGORY(lcEstoque, "etiqueta.estoque")

namespace {

const QString janelaPrincipal = QStringLiteral("TFImprimeEtiqueta");
const QString modelosEtiqueta = QStringLiteral("TDMModelosEtiqueta");

const QString modelo3x1MOD1 = QStringLiteral("10,7cm Largura x 2,3cm Altura = 3 Etiquetas MOD1");
const QString modelo3x2MOD6 = QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 6");
const QString modelo3x2MOD30 = QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 30");
const QString modelo4x4MOD10 = QStringLiteral("4cm Largura x 4cm Altura = 1 Etiqueta MOD 10");
const QString modeloGondola = QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta");
const QString modeloLei = QString::fromUtf8("10cm Largura x 3cm  Altura = Gôndola Lei");
const QString modeloLeiPrecificacao = QString::fromUtf8("10cm Largura x 3cm  Altura = Gôndola Lei Precificação");

// Labels a stock quantity gives: the nearest whole number, halves to the even neighbour; none for a null.
qint64 etiquetasDoEstoque(const QVariant& quantidade)
{
    if (quantidade.isNull())
        return 0;
    const double q = quantidade.toDouble();
    // Beyond what a job prints anyway; keeps the rounding inside its range.
    return rtl::round(std::clamp(q, -1.0, 1e9));
}

int copiasDaLinha(qint64 copias)
{
    return LimitarCopias(int(std::clamp<qint64>(copias, -1, LimiteCopiasImpressao + 1)));
}

// The list as the user had it (search filter, stock filter, ordering, product), back after the run.
class ListaGuardada {
public:
    explicit ListaGuardada(TFImprimeEtiqueta& janela)
        : m_janela(janela), m_produtos(*janela.ZQuery1), m_filtro(m_produtos.filter()),
          m_filtrado(m_produtos.filtered()), m_ordem(m_produtos.indexFieldNames())
    {
        if (!m_produtos.isEmpty()) {
            m_codigo = m_produtos.fieldByName(QStringLiteral("codproduto")).asInteger();
            m_barra = m_produtos.fieldByName(QStringLiteral("codigobarra")).value();
        }
    }
    ~ListaGuardada()
    {
        try {
            m_produtos.setFiltered(false);
            m_produtos.setFilter(m_filtro);
            m_produtos.setIndexFieldNames(m_ordem);
            m_produtos.setFiltered(m_filtrado);
            LerListaProdutos(m_janela.ZConnection1, [this] { m_produtos.refresh(); });
            if (m_codigo && !m_janela.LocalizarProduto(*m_codigo, m_barra))
                m_produtos.first();
        } catch (...) {
            // The list stays as the run left it, filter and ordering back; the next search reads it again.
            qCWarning(lcEstoque) << "lista de produtos não restaurada após a impressão do estoque";
        }
    }
    ListaGuardada(const ListaGuardada&) = delete;
    ListaGuardada& operator=(const ListaGuardada&) = delete;

private:
    TFImprimeEtiqueta& m_janela;
    db::Query& m_produtos;
    QString m_filtro;
    bool m_filtrado;
    QString m_ordem;
    std::optional<qint64> m_codigo;
    QVariant m_barra;
};

QString filtroIntervalo(const std::pair<int, int>& intervalo)
{
    return QStringLiteral("codproduto between %1 and %2").arg(intervalo.first).arg(intervalo.second);
}

struct TotalEstoque {
    qint64 produtos = 0; // products with a label to print
    qint64 etiquetas = 0;
};

TotalEstoque totalDoPlano(const std::vector<ItemEstoque>& plano)
{
    TotalEstoque total;
    QSet<qint64> produtos;
    for (const ItemEstoque& item : plano) {
        total.etiquetas += item.etiquetas;
        produtos.insert(item.codproduto);
    }
    total.produtos = produtos.size();
    return total;
}

// The label-by-label run's rows: the stock rows (filter on) that give a label, in the list's order, each with its
// count within the copies limit.
std::vector<ItemEstoque> planoEtiquetaPorEtiqueta(db::Query& estoque)
{
    std::vector<ItemEstoque> plano;
    const int codigo = estoque.fieldByName(QStringLiteral("codproduto")).column();
    const int descricao = estoque.fieldByName(QStringLiteral("descricao")).column();
    const int quantidade = estoque.fieldByName(QStringLiteral("quantidade")).column();
    const int barras = estoque.fieldByName(QStringLiteral("codigobarra")).column();
    for (int i = 0, n = estoque.recordCount(); i < n; ++i) {
        const qint64 etiquetas = etiquetasDoEstoque(estoque.valueAt(i, quantidade));
        if (etiquetas < 1)
            continue;
        const qint64 copias = copiasDaLinha(etiquetas);
        plano.push_back({estoque.valueAt(i, codigo).toLongLong(), estoque.valueAt(i, descricao).toString(),
                         estoque.valueAt(i, barras).toString(), copias, copias});
    }
    return plano;
}

// Where a run is in its plan: the item under way (a stock row, or a row of three) and its copies the run is
// through with: sent, or gone whole to a server that never confirmed them (the next run asks the server about
// them).
struct Andamento {
    size_t item = 0;
    qint64 copias = 0;
};

// The labels of `antes` put in front of those of `plano`: a product's (and barcode's) labels together, in the
// place of its first; the labels of one row are alike, so only their count changes.
std::vector<ItemEstoque> juntarItens(const std::vector<ItemEstoque>& antes, std::vector<ItemEstoque> plano)
{
    std::vector<ItemEstoque> frente;
    for (const ItemEstoque& item : antes) {
        const auto mesmo = [&item](const ItemEstoque& i) {
            return i.codproduto == item.codproduto && i.codigobarra == item.codigobarra;
        };
        if (const auto onde = std::find_if(plano.begin(), plano.end(), mesmo); onde != plano.end())
            onde->etiquetas += item.etiquetas;
        else if (const auto ja = std::find_if(frente.begin(), frente.end(), mesmo); ja != frente.end())
            ja->etiquetas += item.etiquetas;
        else
            frente.push_back(item);
    }
    plano.insert(plano.begin(), frente.begin(), frente.end());
    return plano;
}

// What a label-by-label run that stopped at `andamento` did not reach.
std::vector<ItemEstoque> restanteEtiquetaPorEtiqueta(const std::vector<ItemEstoque>& plano, const Andamento& andamento)
{
    std::vector<ItemEstoque> restante;
    for (size_t i = andamento.item; i < plano.size(); ++i) {
        ItemEstoque item = plano[i];
        if (i == andamento.item)
            item.etiquetas -= std::min(item.etiquetas, andamento.copias);
        if (item.etiquetas > 0)
            restante.push_back(std::move(item));
    }
    return restante;
}

// Asks for the range when the settings want one; a code left empty asks for none (the whole shop). False when
// the run must stop: either box cancelled ("Cancelar", Escape, its close box), silently, or a typed text that
// is not a code.
bool perguntarIntervalo(std::optional<std::pair<int, int>>& intervalo)
{
    const QString prompt = QStringLiteral("Código Produto: ");
    try {
        QString inicial, final_;
        if (!vcl::inputQuery(QStringLiteral("Informe o código inicial"), prompt, inicial))
            return false;
        if (!inicial.isEmpty())
            rtl::strToInt(inicial); // a wrong code is told as soon as it is typed
        if (!vcl::inputQuery(QStringLiteral("Informe o código final"), prompt, final_))
            return false;
        intervalo = IntervaloCodigosEstoque(inicial, final_);
    } catch (const rtl::ConvertError& e) {
        vcl::showMessage(e.message());
        return false;
    }
    return true;
}

// A question of the run before it prints, captioned "Confirmar": Enter answers `padrao` ("Não" unless said);
// Escape presses "Cancelar" where there is one, else answers "Não", as the close box does: either prints nothing.
int perguntar(const QString& texto, vcl::MsgDlgButtons botoes, const QString& padrao = QStringLiteral("No"))
{
    const std::unique_ptr<vcl::MessageDialog> caixa =
        vcl::createMessageDialog(texto, vcl::MsgDlgType::Confirmation, botoes);
    caixa->setWindowTitle(QStringLiteral("Confirmar"));
    caixa->setDefaultModalButton(caixa->findButton(padrao));
    return caixa->showModal();
}

// A run without a range prints every product's stock, hundreds of thousands of labels in a shop: it goes only
// once the user said so, told how many labels that is. Enter answers "Não".
bool confirmarEstoqueInteiro(qint64 etiquetas)
{
    const QString pergunta = QStringLiteral("Nenhum Intervalo Selecionado. O estoque de todos os produtos dá %1. "
                                            "Deseja Continuar a Impressão?")
                                 .arg(quantasEtiquetas(etiquetas));
    return perguntar(pergunta, vcl::mbYesNo) == vcl::mrYes;
}

// The same question for a range of codes, with the labels the range gives. Enter answers "Não".
bool confirmarIntervalo(const std::pair<int, int>& intervalo, qint64 etiquetas)
{
    const QString pergunta = QStringLiteral("Produtos de código %1 a %2: o estoque deles dá %3. "
                                            "Deseja Continuar a Impressão?")
                                 .arg(intervalo.first)
                                 .arg(intervalo.second)
                                 .arg(quantasEtiquetas(etiquetas));
    return perguntar(pergunta, vcl::mbYesNo) == vcl::mrYes;
}

// What the window's last run left to print when it ended early, while the program runs: the station's next
// "Estoque" offers to go on from there. Kept with the window, not in the database: the run, its jobs at the
// print server and the person who read its closing message are this station's; another station going on with it
// would race this one and print twice.
class ContinuacaoDaJanela : public QObject {
public:
    static ContinuacaoDaJanela& de(TFImprimeEtiqueta& janela)
    {
        const QString nome = QStringLiteral("ContinuacaoEstoque");
        if (auto* achada = dynamic_cast<ContinuacaoDaJanela*>(
                janela.findChild<QObject*>(nome, Qt::FindDirectChildrenOnly)))
            return *achada;
        auto* nova = new ContinuacaoDaJanela(&janela);
        nova->setObjectName(nome);
        return *nova;
    }
    std::optional<ContinuacaoEstoque> continuacao;

private:
    explicit ContinuacaoDaJanela(QObject* janela) : QObject(janela) {}
};

// Enter goes on from where the run stopped: "Não" would print again the labels already out.
enum class Continuar { Sim, Nao, Cancelar };
Continuar perguntarContinuar(const ContinuacaoEstoque& continuacao)
{
    switch (perguntar(continuacao.pergunta(), vcl::mbYesNoCancel, QStringLiteral("Yes"))) {
    case vcl::mrYes:
        return Continuar::Sim;
    case vcl::mrNo:
        return Continuar::Nao;
    default:
        return Continuar::Cancelar;
    }
}

void recusarModelo(TFImprimeEtiqueta& janela, const QString& modelo)
{
    const QString pergunta = QStringLiteral("Impressora não configurada para o modelo ") + modelo + QChar(13) +
                             QStringLiteral("Deseja configurar agora?");
    if (janela.MensagemDlg(pergunta))
        vcl::ensureForm(FConfiguracao, &janela).exec();
    else
        vcl::showMessage(QStringLiteral("Impressão cancelada!"));
}

// One stock run under way, as its steps see it: its window, its flow against the print server and its account,
// each told what happened.
class ProgressoEstoque {
public:
    // A run of `etiquetas` labels of `produtos` products; going on from one that ended early (`anterior`), of which
    // these are the labels left, it counts the whole run.
    ProgressoEstoque(TFImprimeEtiqueta& janela, qint64 produtos, qint64 etiquetas, bool previas,
                     const ContaAnterior* anterior = nullptr)
        : m_conta(anterior ? ContaEstoque(*anterior, etiquetas) : ContaEstoque(produtos, etiquetas)),
          m_janela(janela, anterior ? anterior->etiquetas : etiquetas, previas, m_conta.andamento()),
          m_fluxo([this](const QString& espera, int ms) {
              return m_janela.esperar(m_conta.andamento() + u'\n' + espera, ms);
          })
    {
    }
    ~ProgressoEstoque() { terminar(); }
    ProgressoEstoque(const ProgressoEstoque&) = delete;
    ProgressoEstoque& operator=(const ProgressoEstoque&) = delete;

    // At each product: the count, shown now and then. False once the run was cancelled.
    bool atualizar()
    {
        return m_janela.atualizar([this] { return m_conta.andamento(); });
    }
    // Before each job of `etiquetas` labels: as atualizar(), then waits for the printer while it has too much of
    // the run ahead of it. False once the run was cancelled: no further job goes. Throws report::Error when the
    // print server does not say how far the printer got.
    bool continuar(qint64 etiquetas)
    {
        // Also when the wait ends the run: what the looks found before goes into its count and what it leaves.
        const auto recolher = qScopeGuard([this] { recolherPerdidos(); });
        return atualizar() && m_fluxo.aguardarImpressora(etiquetas);
    }
    // Before each preview: the window between two products (a product's barcodes follow one another without a
    // stop). False when the run was cancelled.
    bool proximaPrevia(qint64 codproduto, const QString& descricao)
    {
        if (m_janela.cancelada())
            return false;
        if (m_previas > 0 && codproduto == m_ultimaPrevia)
            return true;
        m_ultimaPrevia = codproduto;
        if (m_previas++ == 0)
            return true;
        return m_janela.entrePrevias(
            QStringLiteral("Produtos visualizados: %1 de %2\nPróximo: %3")
                .arg(numeroComMilhares(m_previas - 1), numeroComMilhares(m_conta.produtos()), descricao));
    }
    // The run is through with `etiquetas` labels, sent or not.
    void passou(qint64 etiquetas)
    {
        m_conta.passou(etiquetas);
        m_janela.moverBarra(m_conta.feitas());
    }
    void enviando(qint64 etiquetas) { m_fluxo.enviando(etiquetas); }
    // A job with `etiquetas` labels of the product went to the printer.
    void enviou(qint64 codproduto, qint64 etiquetas, bool antes = false)
    {
        m_conta.enviou(codproduto, etiquetas, antes);
        m_janela.moverBarra(m_conta.feitas());
    }
    void etiquetasDosTrabalhos(qint64 etiquetas, const std::vector<ItemEstoque>& itens)
    {
        m_fluxo.etiquetasDosTrabalhos(etiquetas, itens);
    }
    void semConfirmacao(const report::UnconfirmedJob& e, int paginas, const std::vector<ItemEstoque>& itens)
    {
        m_fluxo.semConfirmacao(e, paginas, itens);
    }
    std::vector<TrabalhoPorConferir> pendentes() const { return m_fluxo.pendentes(); }
    // The jobs an earlier run left unfinished at the server, asked about before this run prints anything, as its
    // wait promised: those the server holds or printed count as sent, followed as the run's own jobs; those it
    // shows printed nothing, or lost, are this run's to print (returned); those nobody can tell about are named
    // at the end. Those that count went before the interruption: counted so, once. A server that does not answer
    // is waited for as within a run: throws report::Error once it stayed silent for the whole wait, the jobs
    // still to be asked about.
    std::vector<ItemEstoque> conferirDeixados(const std::vector<TrabalhoPorConferir>& trabalhos)
    {
        const std::vector<FluxoEstoque::Incerto> vereditos = m_fluxo.conferirDeixados(trabalhos);
        std::vector<TrabalhoPorConferir> deNovo;
        for (size_t i = 0; i < trabalhos.size(); ++i) {
            const TrabalhoPorConferir& t = trabalhos[i];
            if (vereditos[i] == FluxoEstoque::Incerto::Reenviar) {
                deNovo.push_back(t);
                continue;
            }
            if (vereditos[i] != FluxoEstoque::Incerto::NaoSeSabe)
                for (const ItemEstoque& item : t.itens)
                    enviou(item.codproduto, item.etiquetas, true);
            passou(t.etiquetas());
        }
        return itensDosTrabalhos(deNovo);
    }
    // The labels of jobs the server lost, taken out of the count: they go again (aReenviar()); and those of jobs
    // nobody can account for, taken out of it too: named at the end.
    void recolherPerdidos()
    {
        recolherEsquecidos();
        for (ItemEstoque& item : m_fluxo.perdidos()) {
            m_conta.perdeu(item);
            item.antes = false; // they go again now
            const auto mesmo = [&item](const ItemEstoque& i) {
                return i.codproduto == item.codproduto && i.codigobarra == item.codigobarra;
            };
            if (const auto ja = std::find_if(m_reenviar.begin(), m_reenviar.end(), mesmo); ja != m_reenviar.end())
                ja->etiquetas += item.etiquetas;
            else
                m_reenviar.push_back(std::move(item));
        }
        m_janela.moverBarra(m_conta.feitas());
    }
    // Once the run sent its last job: one more look at the server, by each job's number and mark.
    void olharAoFim()
    {
        m_fluxo.olharAoFim();
        recolherPerdidos();
    }
    void recolherEsquecidos()
    {
        for (const ItemEstoque& item : m_fluxo.esquecidos())
            m_conta.naoSeSabe(item);
    }
    std::vector<ItemEstoque> aReenviar() { return std::exchange(m_reenviar, {}); }
    bool aguardarServidor(const QString& impressora) { return m_fluxo.aguardarServidor(impressora); }
    FluxoEstoque::Incerto conferir(const report::UnconfirmedJob& e, int paginas, const std::vector<ItemEstoque>& itens)
    {
        return m_fluxo.conferir(e, paginas, itens);
    }
    void abrindoPrevia() { m_fluxo.abrindoPrevia(); }
    void fechouPrevia(qint64 codproduto)
    {
        const FluxoEstoque::DaPrevia previa = m_fluxo.fechouPrevia();
        if (previa.impressas > 0)
            enviou(codproduto, previa.impressas);
        m_conta.gravouEmArquivo(previa.emArquivo);
    }
    void falhou(const QString& erro) { m_conta.falhou(erro); }

    // The run is over: the window goes; a cancelled run withdraws its jobs still waiting at the server.
    void terminar()
    {
        m_janela.fechar();
        if (m_janela.cancelada() && !std::exchange(m_retirados, true)) {
            m_fluxo.retirarDaFila();
            recolherEsquecidos();
            // Lost by the server: nothing of them printed, and a cancelled run sends nothing again.
            for (const ItemEstoque& item : m_fluxo.perdidos())
                m_conta.perdeu(item);
            qCInfo(lcEstoque).noquote() << "impressão do estoque cancelada:"
                                        << ContaEstoque::destinoDasEtiquetas(m_fluxo.destino());
        }
    }

    bool cancelado() const { return m_janela.cancelada(); }
    bool fecharJanelaPrincipal() const { return m_janela.fecharPrincipal(); }
    qint64 etiquetasEnviadas() const { return m_conta.etiquetasEnviadas(); }
    // What the run leaves to the one that goes on from it, asking first about `porConferir`.
    ContaAnterior paraContinuar(const std::vector<TrabalhoPorConferir>& porConferir) const
    {
        return m_conta.paraContinuar(porConferir, m_fluxo.destino().semSaber);
    }
    QString mensagemFinal(const SemEtiqueta& semEtiqueta, const ContinuacaoEstoque* continuacao) const
    {
        return m_conta.mensagemFinal(m_janela.cancelada(), m_fluxo.destino(), semEtiqueta, continuacao);
    }

private:
    ContaEstoque m_conta;
    JanelaEstoque m_janela;
    FluxoEstoque m_fluxo;
    qint64 m_previas = 0;
    qint64 m_ultimaPrevia = 0;
    bool m_retirados = false;
    std::vector<ItemEstoque> m_reenviar; // labels of jobs the server lost
};

// The labels of one job at most: what still prints after a cancel, once the printer started it.
constexpr int MaximoEtiquetasPorTrabalho = 10;
// How many times a run sends again the labels of jobs the server lost, before it ends with what is left.
constexpr int MaximoReenvios = 3;

// Sends `copias` copies of a layout, each of `porCopia` labels, in small jobs, each once the printer has
// room for it (a cancel stops the run within one job). `preparar` sets the layout up before each job (a job
// leaves it at its design); `enviou` hears the copies of each job sent; `itens` gives the labels of so many
// copies. `andamento` counts the copies the run is through with: sent, gone whole to a server that never
// confirmed them before the run ends on it, or that nobody can tell about. Returns those copies: fewer when the
// run was cancelled.
int enviarEmPartes(report::Layout& R, int copias, int porCopia, ProgressoEstoque& progresso,
                   const std::function<void()>& preparar, const std::function<void(int copias)>& enviou,
                   const std::function<std::vector<ItemEstoque>(int copias)>& itens, Andamento& andamento)
{
    const int porTrabalho = std::max(1, MaximoEtiquetasPorTrabalho / std::max(1, porCopia));
    int enviadas = 0;
    while (enviadas < copias) {
        const int parte = std::min(porTrabalho, copias - enviadas);
        if (!progresso.continuar(qint64(parte) * porCopia))
            break;
        preparar();
        progresso.enviando(qint64(parte) * porCopia);
        int n = 0;
        bool semSaber = false;
        // A print server that does not answer is waited for, and the job sent again only when nothing of it
        // can print: never twice.
        for (bool enviado = false; !enviado;) {
            const QString impressora = R.printOptions().printerName;
            try {
                n = R.printCopies(parte);
                enviado = true;
            } catch (const report::ServerUnanswered&) {
                if (!progresso.aguardarServidor(impressora))
                    return enviadas;
                preparar();
            } catch (const report::UnconfirmedJob& e) {
                FluxoEstoque::Incerto incerto = FluxoEstoque::Incerto::Reenviar;
                try {
                    incerto = progresso.conferir(e, parte, itens(parte));
                } catch (...) {
                    progresso.semConfirmacao(e, parte, itens(parte));
                    andamento.copias += parte;
                    throw;
                }
                enviado = incerto != FluxoEstoque::Incerto::Reenviar;
                semSaber = incerto == FluxoEstoque::Incerto::NaoSeSabe;
                if (enviado && !semSaber)
                    n = parte;
                else if (!enviado)
                    preparar();
            }
        }
        progresso.etiquetasDosTrabalhos(qint64(n) * porCopia, itens(n));
        enviou(n);
        // Those nobody can tell about are named at the end, never sent twice.
        const int feitas = semSaber ? parte : n;
        andamento.copias += feitas;
        enviadas += feitas;
        if (feitas < parte)
            break;
    }
    return enviadas;
}

// What the print queue shows for a job of the run: the model and the products on its labels.
QString tituloTrabalho(const QString& modelo, const QStringList& produtos)
{
    QStringList nomes;
    for (const QString& p : produtos)
        if (!p.trimmed().isEmpty() && !nomes.contains(p.trimmed()))
            nomes << p.trimmed();
    return report::jobTitle(modelo, nomes.join(QStringLiteral(", ")));
}

// Finds the stock row's product and barcode in the list (the list holds one row per barcode).
bool localizarLinhaEstoque(db::Query& produtos, qint64 codproduto, const QString& codigobarra)
{
    if (codigobarra.isEmpty())
        return produtos.locate(QStringLiteral("codproduto"), codproduto);
    return produtos.locate(QStringLiteral("codproduto;codigobarra"), {codproduto, codigobarra});
}

// Why a product's labels were left out at the user's "Não", as the closing message lists it.
QString motivoRecusado(const report::DeclinedLabel& e)
{
    return QStringLiteral("não impresso a seu pedido (%1)").arg(e.leftOut());
}

// Why a label was refused for its barcode, as the closing message lists it.
QString motivoCodigoInvalido(const report::BarcodeError& e)
{
    return QStringLiteral("código de barras inválido \"%1\" (%2)").arg(e.data(), e.reason());
}

QString motivoSemLayout(int tamanho)
{
    if (tamanho == 0)
        return QStringLiteral("sem código de barras, que este modelo exige");
    return QStringLiteral("código de barras de %1 dígitos, que este modelo não imprime").arg(tamanho);
}

// Datasets bound to layouts for the run only: a run of a thousand labels reads them from memory instead of
// one statement per label. The layouts read the main window's datasets again afterwards.
class VinculosDaExecucao {
public:
    VinculosDaExecucao() = default;
    ~VinculosDaExecucao()
    {
        for (const auto& [layout, nome] : m_vinculos)
            layout->setDataSource(nome, nullptr);
    }
    VinculosDaExecucao(const VinculosDaExecucao&) = delete;
    VinculosDaExecucao& operator=(const VinculosDaExecucao&) = delete;

    void vincular(report::Layout& layout, report::DataSource& fonte)
    {
        layout.setDataSource(fonte.name(), &fonte);
        m_vinculos.emplace_back(&layout, fonte.name());
    }

private:
    std::vector<std::pair<report::Layout*, QString>> m_vinculos;
};

// One row of a query as a dataset of its own (a position of a three-across row), or no row (a blank one).
class LinhaDeConsulta : public report::DataSource {
public:
    LinhaDeConsulta(const QString& nome, const db::Query& consulta) : m_nome(nome), m_consulta(consulta) {}
    void mostrar(int linha) { m_linha = linha; }

    QString name() const override { return m_nome; }
    bool isOpen() const override { return m_linha >= 0; }
    int rowCount() const override { return isOpen() ? 1 : 0; }
    int currentRow() const override { return isOpen() ? 0 : -1; }
    int fieldIndex(const QString& campo) const override
    {
        const db::Field f = m_consulta.findField(campo);
        return f.isValid() ? f.column() : -1;
    }
    QVariant value(int linha, int campo) const override
    {
        return linha == 0 && isOpen() && campo >= 0 ? m_consulta.valueAt(m_linha, campo) : QVariant();
    }

private:
    QString m_nome;
    const db::Query& m_consulta;
    int m_linha = -1;
};

void etiquetaPorEtiqueta(TFImprimeEtiqueta& janela, const std::vector<ItemEstoque>& plano, Andamento& andamento,
                         ProgressoEstoque& progresso, SemEtiqueta& semEtiqueta)
{
    TContextoImpressao& c = ContextoImpressao;
    db::Query& produtos = *janela.ZQuery1;
    const bool direta = c.TipoImpressaoAtual == ImpressaoDireta;
    report::MemoryDataSource codigoDaLinha(QStringLiteral("frxDBDCodigodeBarra"),
                                           {QStringLiteral("codigobarra"), QStringLiteral("codproduto")});
    VinculosDaExecucao vinculos;
    QSet<const report::Layout*> vinculados;
    c.ContadorLaco = 0;
    for (size_t i = 0; i < plano.size(); ++i) {
        andamento = {i, 0};
        if (!progresso.atualizar())
            break;
        const qint64 codproduto = plano[i].codproduto;
        const QString& descricao = plano[i].descricao;
        const QString& codigobarra = plano[i].codigobarra;
        const int copias = int(plano[i].etiquetas);
        // Counted whole once its labels went (or were left out): a preview's bar shows the labels looked at.
        const auto passou = qScopeGuard([&progresso, copias] { progresso.passou(copias); });
        if (!localizarLinhaEstoque(produtos, codproduto, codigobarra)) {
            semEtiqueta.anotar(codproduto, descricao, QStringLiteral("fora da lista de produtos"));
            continue;
        }
        // The barcode the layouts read beside the product row is the stock row's own.
        c.TamanhoCodigoBarras = int(codigobarra.size());
        const std::optional<LayoutEstoque> escolha = LayoutEtiquetaEstoque(c.ModeloImpressao, c.TamanhoCodigoBarras);
        if (!escolha) {
            semEtiqueta.anotar(codproduto, descricao, motivoSemLayout(c.TamanhoCodigoBarras));
            continue;
        }
        report::Layout& R = report::layout(escolha->dono, escolha->nome);
        codigoDaLinha.clearRows();
        codigoDaLinha.addRow({codigobarra, codproduto});
        if (!vinculados.contains(&R)) {
            vinculos.vincular(R, codigoDaLinha);
            vinculados.insert(&R);
        }
        if (escolha->lei)
            PrepararEtiquetaLeiPrecificacao(janela, R);
        // What each job sets again (a job leaves the layout at its design, its variables kept).
        const auto preparar = [&, lei = escolha->lei, tamanho = c.TamanhoCodigoBarras] {
            R.printOptions().printerName = c.ImpressoraImpressao;
            R.printOptions().showDialog = !direta;
            if (report::LayoutObject* barras = lei ? R.findObject(QStringLiteral("BarCode1")) : nullptr)
                barras->setSymbology(report::symbologyForLength(tamanho));
        };
        if (escolha->TipoPreco)
            R.setVariable(QStringLiteral("TipoPreco"), *escolha->TipoPreco);

        // The product's labels go in small jobs of copies of the label; its preview is one to look at, not one
        // per unit.
        int enviadas = 0;
        try {
            if (direta) {
                const report::ScopedJobTitle titulo(tituloTrabalho(c.ModeloImpressao, {descricao}));
                enviarEmPartes(
                    R, copias, 1, progresso, preparar,
                    [&](int n) {
                        enviadas += n;
                        progresso.enviou(codproduto, n);
                    },
                    [&plano, i](int n) {
                        ItemEstoque item = plano[i];
                        item.etiquetas = n;
                        return n > 0 ? std::vector<ItemEstoque>{item} : std::vector<ItemEstoque>{};
                    },
                    andamento);
                if (progresso.cancelado())
                    break;
            } else {
                if (!progresso.proximaPrevia(codproduto, descricao))
                    break;
                // Its print dialog offers the stock's count as copies; the user may choose others.
                const report::ScopedJobTitle titulo(tituloTrabalho(c.ModeloImpressao, {descricao}));
                preparar();
                R.printOptions().copies = copias;
                progresso.abrindoPrevia();
                R.showPreview();
                progresso.fechouPrevia(codproduto);
            }
        } catch (const report::BarcodeError& e) {
            // That product's labels are not sent; the run goes on and names it at the end.
            semEtiqueta.anotar(codproduto, descricao, motivoCodigoInvalido(e));
            continue;
        } catch (const report::DeclinedLabel& e) {
            // The user said not to print these as they would come out: left out, counted, and the run goes on.
            semEtiqueta.anotar(codproduto, descricao, motivoRecusado(e), copias - enviadas);
            continue;
        }
        janela.LimpaCampos();
    }
    c.ContadorLaco = 0;
}

// The slot rows of every product of the run in one statement: the slot query's own text, for a list of
// products instead of one.
std::unique_ptr<db::Query> lerVagas(TFImprimeEtiqueta& janela, const std::vector<EtiquetasProduto>& fila)
{
    const QString umProduto = QStringLiteral("where p.codproduto = :codproduto");
    QString sql = janela.QProduto1->sql().trimmed();
    if (!sql.endsWith(umProduto))
        throw std::logic_error("a consulta das posições não termina pelo filtro do produto");
    sql.chop(umProduto.size());
    sql += QStringLiteral("where p.codproduto = any(cast(:codigos as integer[]))");
    QStringList codigos;
    for (const EtiquetasProduto& p : fila)
        codigos << QString::number(p.codigo);
    auto q = std::make_unique<db::Query>(&janela.ZConnection1);
    q->setSql(sql);
    q->paramByName(QStringLiteral("codigos")).setText(u'{' + codigos.join(u',') + u'}');
    LerListaProdutos(janela.ZConnection1, [&q] { q->open(); });
    return q;
}

// Each product of the list once (the list has one row per barcode; a slot shows the product), in code order,
// with the labels its stock gives; those without a barcode are left out and named.
std::vector<ItemEstoque> filaTresPorLinha(db::Query& produtos, SemEtiqueta& semEtiqueta)
{
    std::vector<ItemEstoque> fila;
    QSet<qint64> vistos;
    for (produtos.first(); !produtos.eof(); produtos.next()) {
        const qint64 codproduto = produtos.fieldByName(QStringLiteral("codproduto")).asInteger();
        if (vistos.contains(codproduto))
            continue;
        vistos.insert(codproduto);
        const qint64 etiquetas = etiquetasDoEstoque(produtos.fieldByName(QStringLiteral("quantidade")).value());
        if (etiquetas < 1)
            continue;
        if (produtos.fieldByName(QStringLiteral("codigobarra")).asString().isEmpty()) {
            semEtiqueta.anotar(codproduto, produtos.fieldByName(QStringLiteral("descricao")).asString(),
                               motivoSemLayout(0));
            continue;
        }
        fila.push_back({codproduto, produtos.fieldByName(QStringLiteral("descricao")).asString(), {}, etiquetas,
                        etiquetas});
    }
    return fila;
}

std::vector<EtiquetasProduto> etiquetasDosProdutos(const std::vector<ItemEstoque>& plano)
{
    std::vector<EtiquetasProduto> fila;
    for (const ItemEstoque& item : plano)
        fila.push_back({item.codproduto, item.etiquetas});
    return fila;
}

// What a three-across run that stopped at `andamento` (a row of `linhas`) did not reach: each product's labels on
// the rows from there, in the plan's order.
std::vector<ItemEstoque> restanteTresPorLinha(const std::vector<ItemEstoque>& plano,
                                              const std::vector<LinhaTresEtiquetas>& linhas, const Andamento& andamento)
{
    QHash<qint64, qint64> faltam;
    for (size_t r = andamento.item; r < linhas.size(); ++r) {
        qint64 copias = copiasDaLinha(linhas[r].copias);
        if (r == andamento.item)
            copias -= std::min(copias, andamento.copias);
        for (const std::optional<qint64>& produto : linhas[r].posicoes)
            if (produto)
                faltam[*produto] += copias;
    }
    std::vector<ItemEstoque> restante;
    for (const ItemEstoque& item : plano)
        if (const qint64 n = faltam.value(item.codproduto); n > 0) {
            restante.push_back(item);
            restante.back().etiquetas = n;
        }
    return restante;
}

void tresPorLinha(TFImprimeEtiqueta& janela, const LayoutEstoque& layout, const std::vector<ItemEstoque>& plano,
                  const std::vector<EtiquetasProduto>& fila, const std::vector<LinhaTresEtiquetas>& linhas,
                  Andamento& andamento, ProgressoEstoque& progresso, SemEtiqueta& semEtiqueta)
{
    TContextoImpressao& c = ContextoImpressao;
    if (fila.empty())
        return;
    const std::unique_ptr<db::Query> vagas = lerVagas(janela, fila);
    const int colunaCodigo = vagas->fieldByName(QStringLiteral("codproduto")).column();
    const int colunaBarras = vagas->fieldByName(QStringLiteral("codigobarra")).column();
    const int colunaDescricao = vagas->fieldByName(QStringLiteral("descricao")).column();
    QHash<qint64, int> linhaDoProduto;
    for (int i = 0; i < vagas->recordCount(); ++i)
        linhaDoProduto.insert(vagas->valueAt(i, colunaCodigo).toLongLong(), i);

    report::Layout& R = report::layout(layout.dono, layout.nome);
    std::vector<std::unique_ptr<LinhaDeConsulta>> posicoes;
    VinculosDaExecucao vinculos;
    for (int k = 1; k <= 3; ++k) {
        posicoes.push_back(std::make_unique<LinhaDeConsulta>(QStringLiteral("frxDBDatasetProduto%1").arg(k), *vagas));
        vinculos.vincular(R, *posicoes.back());
    }
    // The products of a row that did not go, each position's `deixadas` labels left out.
    const auto semEtiquetaNaLinha = [&](const LinhaTresEtiquetas& linha, const QString& motivo, qint64 deixadas) {
        for (const std::optional<qint64>& produto : linha.posicoes) {
            const int indice = produto ? linhaDoProduto.value(*produto, -1) : -1;
            if (indice >= 0)
                semEtiqueta.anotar(*produto, vagas->valueAt(indice, colunaDescricao).toString(), motivo, deixadas);
        }
    };
    for (size_t r = 0; r < linhas.size(); ++r) {
        const LinhaTresEtiquetas& linha = linhas[r];
        andamento = {r, 0};
        if (!progresso.atualizar())
            break;
        // The main window's grid shows a product of the row being printed, not where the walk over the list
        // left it.
        if (linha.posicoes[0])
            janela.ZQuery1->locate(QStringLiteral("codproduto"), *linha.posicoes[0]);
        QStringList nomes;
        std::array<int, 3> tamanhos{};
        for (int k = 0; k < 3; ++k) {
            const std::optional<qint64> produto = linha.posicoes[size_t(k)];
            const int indice = produto ? linhaDoProduto.value(*produto, -1) : -1;
            posicoes[size_t(k)]->mostrar(indice);
            if (indice >= 0)
                nomes << vagas->valueAt(indice, colunaDescricao).toString();
            tamanhos[size_t(k)] = indice >= 0 ? int(vagas->valueAt(indice, colunaBarras).toString().size()) : 13;
        }
        int porCopia = 0;
        for (const std::optional<qint64>& produto : linha.posicoes)
            porCopia += produto ? 1 : 0;
        const auto passou = qScopeGuard(
            [&progresso, &linha, porCopia] { progresso.passou(qint64(copiasDaLinha(linha.copias)) * porCopia); });
        const report::ScopedJobTitle titulo(tituloTrabalho(c.ModeloImpressao, nomes));
        int enviadas = 0;
        try {
            // Each position carries one label of its product per copy.
            enviarEmPartes(
                R, copiasDaLinha(linha.copias), porCopia, progresso,
                [&] {
                    R.printOptions().showDialog = false;
                    R.printOptions().printerName = c.ImpressoraImpressao;
                    // Each position's barcode in the symbology its code fits.
                    for (int k = 0; k < 3; ++k)
                        if (report::LayoutObject* barras = R.findObject(QStringLiteral("BarCode%1").arg(k + 1)))
                            barras->setSymbology(report::symbologyForLength(tamanhos[size_t(k)]));
                },
                [&](int copias) {
                    enviadas += copias;
                    for (const std::optional<qint64>& produto : linha.posicoes)
                        if (produto)
                            progresso.enviou(*produto, copias);
                },
                [&](int copias) {
                    // Each position carries one label of its product per copy.
                    std::vector<ItemEstoque> itens;
                    for (const std::optional<qint64>& produto : linha.posicoes) {
                        const auto doPlano = std::find_if(plano.begin(), plano.end(), [&](const ItemEstoque& i) {
                            return produto && i.codproduto == *produto;
                        });
                        if (copias < 1 || doPlano == plano.end())
                            continue;
                        if (!itens.empty() && itens.back().codproduto == *produto) {
                            itens.back().etiquetas += copias;
                            continue;
                        }
                        itens.push_back(*doPlano);
                        itens.back().etiquetas = copias;
                    }
                    return itens;
                },
                andamento);
        } catch (const report::BarcodeError& e) {
            // The row is not sent: each product on it is named at the end.
            semEtiquetaNaLinha(linha, motivoCodigoInvalido(e), 0);
        } catch (const report::DeclinedLabel& e) {
            // Left out at the user's "Não": each product on the row is named, each position's labels counted.
            semEtiquetaNaLinha(linha, motivoRecusado(e), copiasDaLinha(linha.copias) - enviadas);
        }
    }
    janela.LimpaCampos();
}

} // namespace

ExecucaoEstoque ExecucaoDoModeloEstoque(const QString& modelo, const QString& tipoImpressao)
{
    if (LayoutTresPorLinhaEstoque(modelo))
        return tipoImpressao == ImpressaoDireta ? ExecucaoEstoque::TresPorLinha : ExecucaoEstoque::Recusada;
    if (modelo == modelo4x4MOD10 || modelo == modeloGondola || modelo == modeloLei || modelo == modeloLeiPrecificacao)
        return ExecucaoEstoque::EtiquetaPorEtiqueta;
    return ExecucaoEstoque::Recusada;
}

std::optional<LayoutEstoque> LayoutTresPorLinhaEstoque(const QString& modelo)
{
    if (modelo == modelo3x1MOD1)
        return LayoutEstoque{janelaPrincipal, QStringLiteral("frxReportEtiqueta3x1MOD1Estoque"), std::nullopt, false};
    if (modelo == modelo3x2MOD6)
        return LayoutEstoque{janelaPrincipal, QStringLiteral("frxR3por1MOD4"), std::nullopt, false};
    if (modelo == modelo3x2MOD30)
        return LayoutEstoque{modelosEtiqueta, QStringLiteral("frxR3por2MOD30"), std::nullopt, false};
    return std::nullopt;
}

std::optional<LayoutEstoque> LayoutEtiquetaEstoque(const QString& modelo, int tamanho)
{
    if (modelo == modelo4x4MOD10) {
        const QString nome = LayoutPorTamanho(
            tamanho, CasoCurto::Nenhum,
            {QString(), QStringLiteral("frxREan83por1ComPreco"), QStringLiteral("frxREAN123POR1ComPreco"),
             QStringLiteral("frxREAN133POR1ComPreco"), QStringLiteral("frxREan143por1ComPreco")});
        if (nome.isEmpty())
            return std::nullopt;
        return LayoutEstoque{janelaPrincipal, nome, std::nullopt, false};
    }
    if (modelo == modeloGondola) {
        // The shelf label as the gondola block prints it without black background: the current price.
        const std::optional<EscolhaGondola> escolha =
            EscolherLayoutGondola(tamanho, CaminhoGondola::FundoPretoRecusado, false, 0);
        if (!escolha)
            return std::nullopt;
        return LayoutEstoque{janelaPrincipal, escolha->layout, escolha->TipoPreco, false};
    }
    if (modelo == modeloLei || modelo == modeloLeiPrecificacao)
        return LayoutEstoque{modelosEtiqueta, LayoutGondolaLei(tamanho), std::nullopt, true};
    return std::nullopt;
}

std::optional<std::pair<int, int>> IntervaloCodigosEstoque(const QString& inicial, const QString& final_)
{
    if (inicial.isEmpty() || final_.isEmpty())
        return std::nullopt;
    const int de = rtl::strToInt(inicial);
    const int ate = rtl::strToInt(final_);
    return std::pair{std::min(de, ate), std::max(de, ate)};
}

void ImprimirEstoque(TFImprimeEtiqueta& janela)
{
    // The print context serves one job at a time.
    TrabalhoImpressao trabalho;
    if (!trabalho.iniciado()) {
        qCInfo(lcEstoque) << "impressão do estoque pedida durante outra; ignorada";
        return;
    }

    db::Query& produtos = *janela.ZQuery1;
    bool encontrado = false;
    if (produtos.isActive() && !produtos.isEmpty()) {
        const qint64 codigo = produtos.fieldByName(QStringLiteral("codproduto")).asInteger();
        const QVariant barra = produtos.fieldByName(QStringLiteral("codigobarra")).value();
        LerListaProdutos(janela.ZConnection1, [&produtos] { produtos.refresh(); });
        encontrado = janela.LocalizarProduto(codigo, barra);
    }
    if (!encontrado) {
        vcl::showMessage(QStringLiteral("Código Não Encontrado!"));
        return;
    }

    db::Query& estoque = *janela.QListaEstoqueProdutos;
    estoque.close();
    estoque.setFiltered(false);
    estoque.setFilter(QString());
    // The stock list reads the product table too: a table held by another operation is told the same way.
    LerListaProdutos(janela.ZConnection1, [&estoque] { estoque.open(); });

    // A run that ended early left the rest of its labels: offered first, with the model it printed with (another
    // model's labels are another run).
    std::optional<ContinuacaoEstoque>& deixada = ContinuacaoDaJanela::de(janela).continuacao;
    std::optional<ContinuacaoEstoque> continuacao;
    if (deixada && deixada->modelo == ConfiguracaoTexto(QStringLiteral("modelo"))) {
        switch (perguntarContinuar(*deixada)) {
        case Continuar::Sim:
            continuacao = deixada;
            break;
        case Continuar::Nao:
            break;
        case Continuar::Cancelar:
            return;
        }
    }

    std::optional<std::pair<int, int>> intervalo;
    const bool pedeIntervalo = !continuacao && ConfiguracaoLigada(QStringLiteral("selecionarcodigoimpressaoestoque"));
    if (pedeIntervalo &&
        (!perguntarIntervalo(intervalo) ||
         (!intervalo && !confirmarEstoqueInteiro(totalDoPlano(planoEtiquetaPorEtiqueta(estoque)).etiquetas))))
        return;
    if (intervalo) {
        estoque.setFilter(filtroIntervalo(*intervalo));
        estoque.setFiltered(true);
    }
    if (!continuacao && estoque.isEmpty()) {
        vcl::showMessage(QStringLiteral("Não existem produtos para serem impressos."));
        return;
    }

    TContextoImpressao& c = ContextoImpressao;
    const QString tipoConfigurado = ConfiguracaoTexto(QStringLiteral("tipoimpressao"));
    c.TipoImpressaoAtual = TipoImpressaoDaLista(tipoConfigurado);
    if (c.TipoImpressaoAtual.isEmpty()) {
        vcl::messageDlg(MotivoTipoImpressaoInvalido(tipoConfigurado), vcl::MsgDlgType::Warning, vcl::mbOK);
        return;
    }
    c.ModeloImpressao = ConfiguracaoTexto(QStringLiteral("modelo"));
    c.ImpressoraImpressao = ConfiguracaoTexto(QStringLiteral("selecaoimpressora"));
    const ExecucaoEstoque execucao = ExecucaoDoModeloEstoque(c.ModeloImpressao, c.TipoImpressaoAtual);
    if (execucao == ExecucaoEstoque::Recusada) {
        recusarModelo(janela, c.ModeloImpressao);
        return;
    }

    SemEtiqueta semEtiqueta;
    std::optional<ProgressoEstoque> progresso;
    {
        ListaGuardada guardada(janela);
        produtos.setFiltered(false);
        produtos.setFilter(intervalo ? filtroIntervalo(*intervalo) : QString());
        produtos.setFiltered(intervalo.has_value());
        produtos.setIndexFieldNames(QStringLiteral("codproduto"));
        produtos.first();
        const bool tres = execucao == ExecucaoEstoque::TresPorLinha;
        std::vector<ItemEstoque> plano = continuacao ? continuacao->itens
                                         : tres      ? filaTresPorLinha(produtos, semEtiqueta)
                                                     : planoEtiquetaPorEtiqueta(estoque);
        // The jobs the earlier run ended on without the server's word that they printed: asked about first, their
        // labels this run's.
        std::vector<TrabalhoPorConferir> porConferir =
            continuacao ? continuacao->porConferir : std::vector<TrabalhoPorConferir>();
        const TotalEstoque total =
            totalDoPlano(porConferir.empty() ? plano : juntarItens(itensDosTrabalhos(porConferir), plano));
        // Without the range question the whole shop is asked for here, once the run can print, with the labels
        // this model's run gives.
        if (!continuacao && !pedeIntervalo && !confirmarEstoqueInteiro(total.etiquetas))
            return;
        // A range is asked for the same way: a typo in its last code would print the whole shop.
        if (intervalo && !confirmarIntervalo(*intervalo, total.etiquetas))
            return;
        // This run takes the place of what an earlier one left.
        deixada.reset();
        progresso.emplace(janela, total.produtos, total.etiquetas, c.TipoImpressaoAtual != ImpressaoDireta,
                          continuacao ? &continuacao->conta : nullptr);
        // The whole run is one print: a label it cannot print whole is asked about once per cause.
        const report::ScopedPrintRun impressao(c.ModeloImpressao);
        Andamento andamento;
        std::vector<EtiquetasProduto> fila;
        std::vector<LinhaTresEtiquetas> linhas;
        const auto imprimir = [&] {
            andamento = {};
            if (tres) {
                fila = etiquetasDosProdutos(plano);
                linhas = EmpacotarTresPorLinha(fila);
                tresPorLinha(janela, *LayoutTresPorLinhaEstoque(c.ModeloImpressao), plano, fila, linhas, andamento,
                             *progresso, semEtiqueta);
            } else {
                etiquetaPorEtiqueta(janela, plano, andamento, *progresso, semEtiqueta);
            }
        };
        try {
            if (!porConferir.empty()) {
                plano = juntarItens(progresso->conferirDeixados(porConferir), plano);
                porConferir.clear();
            }
            imprimir();
            // The labels of jobs the server lost meanwhile (it forgot them, or gave their numbers to other jobs,
            // while it still lists an older finished one) go again, as a run of their own, a few times at most.
            for (int vez = 0; vez < MaximoReenvios && c.TipoImpressaoAtual == ImpressaoDireta && !progresso->cancelado();
                 ++vez) {
                progresso->olharAoFim();
                plano = progresso->aReenviar();
                if (plano.empty())
                    break;
                imprimir();
            }
        } catch (const report::Error& e) {
            // A job the printer did not take ends the run; the labels sent before it are counted, so that a
            // second run is not taken for the first, and those it did not reach are kept for the next run to go
            // on with, with the jobs the server had not finished, to be asked about first.
            qCWarning(lcEstoque).noquote() << "impressão do estoque interrompida:" << e.message();
            progresso->falhou(e.message());
            std::vector<ItemEstoque> restante;
            // The earlier run's jobs are still unconfirmed: nothing was printed, all is left as it was.
            const bool ainda = !porConferir.empty();
            if (ainda) {
                restante = plano;
            } else {
                restante = tres ? restanteTresPorLinha(plano, linhas, andamento)
                                : restanteEtiquetaPorEtiqueta(plano, andamento);
                restante = juntarItens(progresso->aReenviar(), std::move(restante));
                porConferir = progresso->pendentes();
            }
            // A new run that reached nothing leaves nothing to go on with: the next one starts over as well.
            if ((!restante.empty() || !porConferir.empty()) &&
                (continuacao || !porConferir.empty() || totalDoPlano(restante).etiquetas < total.etiquetas))
                deixada = ContinuacaoEstoque{c.ModeloImpressao, QDateTime::currentDateTime(), std::move(restante),
                                             porConferir,
                                             ainda ? continuacao->conta : progresso->paraContinuar(porConferir)};
            c.ContadorLaco = 0;
            janela.LimpaCampos();
        }
    }
    progresso->terminar();
    if (progresso->cancelado())
        qCInfo(lcEstoque) << "impressão do estoque cancelada após" << progresso->etiquetasEnviadas() << "etiquetas";
    vcl::showMessage(progresso->mensagemFinal(semEtiqueta, deixada ? &*deixada : nullptr));
    if (progresso->fecharJanelaPrincipal())
        janela.close();
}
