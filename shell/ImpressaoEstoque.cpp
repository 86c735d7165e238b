#include "shell/ImpressaoEstoque.h"

#include "dispatch/rules/EscolhaLayout.h"
#include "dispatch/rules/TresPorLinha.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Query.h"
#include "platform/report/Barcode.h"
#include "platform/report/CupsTransport.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutObject.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrintSink.h"
#include "platform/report/ReportError.h"
#include "platform/report/ServerJobs.h"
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

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <unordered_map>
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

// The longest list of products without labels that the closing message names one by one.
constexpr int MaximoNomeados = 30;

// The products the run left without a label, each named once in the order met (a product comes back for each of
// its barcodes, and for each position it holds on a row of three), with every reason it had and the labels the
// user's "Não" left out.
class SemEtiqueta {
public:
    struct Produto {
        qint64 codproduto = 0;
        QString descricao;
        QStringList motivos;
        qint64 deixadas = 0; // labels the user's "Não" left out
    };

    void anotar(qint64 codproduto, const QString& descricao, const QString& motivo, qint64 deixadas = 0)
    {
        auto [onde, novo] = m_indice.try_emplace(codproduto, m_produtos.size());
        if (novo)
            m_produtos.push_back({codproduto, descricao, {}, 0});
        Produto& p = m_produtos[onde->second];
        if (!p.motivos.contains(motivo))
            p.motivos << motivo;
        p.deixadas += deixadas;
    }
    const std::vector<Produto>& produtos() const { return m_produtos; }
    qint64 deixadas() const
    {
        qint64 n = 0;
        for (const Produto& p : m_produtos)
            n += p.deixadas;
        return n;
    }

private:
    std::vector<Produto> m_produtos;
    std::unordered_map<qint64, size_t> m_indice;
};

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

// What the stock rows give, as the run prints them (each row's count within the copies limit).
TotalEstoque totalDoEstoque(db::Query& estoque)
{
    TotalEstoque total;
    QSet<qint64> produtos;
    const int quantidade = estoque.fieldByName(QStringLiteral("quantidade")).column();
    const int codigo = estoque.fieldByName(QStringLiteral("codproduto")).column();
    for (int i = 0, n = estoque.recordCount(); i < n; ++i) {
        const int etiquetas = copiasDaLinha(etiquetasDoEstoque(estoque.valueAt(i, quantidade)));
        total.etiquetas += etiquetas;
        if (etiquetas > 0)
            produtos.insert(estoque.valueAt(i, codigo).toLongLong());
    }
    total.produtos = produtos.size();
    return total;
}

QString numeroComMilhares(qint64 n)
{
    return rtl::formatFloat(QStringLiteral("#,##0"), double(n));
}

QString quantasEtiquetas(qint64 n)
{
    return numeroComMilhares(n) + (n == 1 ? QStringLiteral(" etiqueta") : QStringLiteral(" etiquetas"));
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

// A run without a range prints every product's stock, hundreds of thousands of labels in a shop: it goes only
// once the user said so, told how many labels that is. Enter answers "Não".
bool confirmarEstoqueInteiro(qint64 etiquetas)
{
    const QString pergunta = QStringLiteral("Nenhum Intervalo Selecionado. O estoque de todos os produtos dá %1. "
                                            "Deseja Continuar a Impressão?")
                                 .arg(quantasEtiquetas(etiquetas));
    return vcl::messageBox(pergunta, QStringLiteral("Confirmar"),
                           vcl::MB_YESNO | vcl::MB_ICONQUESTION | vcl::MB_DEFBUTTON2) == vcl::IDYES;
}

// The same question for a range of codes, with the labels the range gives. Enter answers "Não".
bool confirmarIntervalo(const std::pair<int, int>& intervalo, qint64 etiquetas)
{
    const QString pergunta = QStringLiteral("Produtos de código %1 a %2: o estoque deles dá %3. "
                                            "Deseja Continuar a Impressão?")
                                 .arg(intervalo.first)
                                 .arg(intervalo.second)
                                 .arg(quantasEtiquetas(etiquetas));
    return vcl::messageBox(pergunta, QStringLiteral("Confirmar"),
                           vcl::MB_YESNO | vcl::MB_ICONQUESTION | vcl::MB_DEFBUTTON2) == vcl::IDYES;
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

// The run's progress window: products and labels sent of the run's total. "Cancelar", its close box and
// Escape stop the run before its next job; so does the main window's close box, once the user said so, and
// the main window closes after the closing message. While it
// is up nothing typed or clicked in the main window moves the lists the run reads: the window takes that input
// itself rather than by blocking the main window, whose close box the window system would then not deliver.
// The run follows its jobs at the print server and keeps only a few of them there unprinted: a shop's stock is
// tens of thousands of labels, which sent at once would keep every other label of the shop behind them and go
// on printing after a cancel. A product's stock goes in small jobs for the same reason: the printer finishes
// what it started, so a cancel stops it within one of them. Once the printer lags, the run waits for it
// ("Aguardando a impressora"), with what the server says of the queue when it does not print. A cancel
// withdraws the run's jobs the printer has not started.
// In preview mode each product's preview is modal: between two products the window comes up, "Próximo" (also
// Enter) opens the next one, "Cancelar" (also Escape or its close box) ends the run.
class ProgressoEstoque : public QObject {
public:
    ProgressoEstoque(TFImprimeEtiqueta& janela, qint64 produtos, qint64 etiquetas, bool previas)
        : m_janela(janela), m_dialogo(*this), m_produtos(produtos), m_etiquetas(etiquetas)
    {
        m_dialogo.setObjectName(QStringLiteral("ProgressoEstoque"));
        m_dialogo.setWindowTitle(QStringLiteral("Impressão do Estoque"));
        // Modal to no window (it has no parent): it blocks none, and stays above the main window.
        m_dialogo.setWindowFlag(Qt::WindowStaysOnTopHint);
        m_dialogo.setWindowModality(Qt::WindowModal);
        auto* texto = new QVBoxLayout(&m_dialogo);
        m_texto = new QLabel(&m_dialogo);
        m_texto->setObjectName(QStringLiteral("lblProgresso"));
        // What the server says of a stopped queue runs to a few lines: wrapped at a width a shop's screen takes.
        m_texto->setWordWrap(true);
        const QScreen* tela = m_dialogo.screen();
        const int largura = m_texto->fontMetrics().averageCharWidth() * 64;
        m_texto->setMinimumWidth(tela ? std::min(largura, tela->availableGeometry().width() * 3 / 4) : largura);
        m_barra = new QProgressBar(&m_dialogo);
        // In labels: a product of a few hundred moves it as its jobs go.
        m_barra->setRange(0, int(std::clamp<qint64>(etiquetas, 1, std::numeric_limits<int>::max())));
        m_barra->setValue(0);
        auto* botoes = new QHBoxLayout;
        botoes->addStretch();
        if (previas) {
            auto* proximo = new QPushButton(QStringLiteral("Próximo"), &m_dialogo);
            proximo->setObjectName(QStringLiteral("btnProximo"));
            proximo->setDefault(true);
            QObject::connect(proximo, &QPushButton::clicked, &m_dialogo, &QDialog::accept);
            botoes->addWidget(proximo);
            m_proximo = proximo;
        }
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), &m_dialogo);
        cancelar->setObjectName(QStringLiteral("btnCancelar"));
        cancelar->setAutoDefault(false);
        QObject::connect(cancelar, &QPushButton::clicked, &m_dialogo, &QDialog::reject);
        botoes->addWidget(cancelar);
        texto->addWidget(m_texto);
        texto->addWidget(m_barra);
        texto->addLayout(botoes);
        mostrarContagem();
        qApp->installEventFilter(this);
        // In preview mode the previews show the run; the window comes up between them.
        if (!previas)
            m_dialogo.show();
    }
    ~ProgressoEstoque() override { terminar(); }
    ProgressoEstoque(const ProgressoEstoque&) = delete;
    ProgressoEstoque& operator=(const ProgressoEstoque&) = delete;

    // At each product: shows the count and lets the windows paint and answer, a few times a second (at every
    // job it would double the time a fast printer waits for a thousand labels). False once the run was
    // cancelled.
    bool atualizar()
    {
        if (!m_cancelado && (!m_relogio.isValid() || m_relogio.hasExpired(IntervaloProgressoMs))) {
            mostrarContagem();
            QCoreApplication::processEvents();
            m_relogio.start();
        }
        return !m_cancelado;
    }
    // Before each job of `etiquetas` labels: as atualizar(), then, while the printer has too much of the run
    // ahead of it to take this job too, waits for it. False once the run was cancelled: no further job goes.
    // Throws report::Error when the print server does not say how far the printer got.
    bool continuar(qint64 etiquetas) { return atualizar() && aguardarImpressora(etiquetas); }
    // Before each preview: the window between two products. False when the run was cancelled.
    bool proximaPrevia(qint64 codproduto, const QString& descricao)
    {
        if (m_cancelado)
            return false;
        // A product's barcodes follow one another without a stop.
        if (m_previas > 0 && codproduto == m_ultimaPrevia)
            return true;
        m_ultimaPrevia = codproduto;
        if (m_previas++ == 0)
            return true;
        m_texto->setText(QStringLiteral("Produtos visualizados: %1 de %2\nPróximo: %3")
                             .arg(numeroComMilhares(m_previas - 1), numeroComMilhares(m_produtos), descricao));
        caberTexto();
        if (m_proximo)
            m_proximo->setFocus();
        m_dialogo.exec();
        return !m_cancelado;
    }
    // The run is through with `etiquetas` labels (a stock row, a row of three with its copies), sent or not:
    // the bar counts those, and the labels sent of the next ones meanwhile.
    void passou(qint64 etiquetas)
    {
        m_passadas += etiquetas;
        m_enviadasAgora = 0;
        moverBarra();
    }
    // A job of `etiquetas` labels is about to go: the jobs the print server takes from now on carry them.
    void enviando(qint64 etiquetas)
    {
        m_antes = m_servidor.jobs().size();
        m_indo = etiquetas;
    }
    // A job with `etiquetas` labels of the product went to the printer.
    void enviou(qint64 codproduto, qint64 etiquetas)
    {
        m_enviados.insert(codproduto);
        m_etiquetasEnviadas += etiquetas;
        m_enviadasAgora += etiquetas;
        moverBarra();
    }
    // The print call since enviando() sent `etiquetas` labels: the server's new jobs carry them, in proportion
    // to their pages.
    void etiquetasDosTrabalhos(qint64 etiquetas)
    {
        const std::vector<report::SentJob>& jobs = m_servidor.jobs();
        qint64 paginas = 0;
        for (size_t i = m_antes; i < jobs.size(); ++i)
            paginas += std::max(jobs[i].pages, 1);
        qint64 restantes = etiquetas;
        for (size_t i = m_antes; i < jobs.size(); ++i) {
            const qint64 dele = i + 1 == jobs.size()
                                    ? restantes
                                    : etiquetas * std::max(jobs[i].pages, 1) / std::max<qint64>(paginas, 1);
            m_trabalhos.push_back({jobs[i], dele, report::JobFate::Waiting});
            restantes -= dele;
        }
        m_antes = jobs.size();
        m_indo = 0;
    }
    // A preview is about to open: what the user prints from it is what the server and the files get from now.
    void abrindoPrevia()
    {
        m_antes = m_servidor.jobs().size();
        m_arquivosAntes = m_servidor.files().size();
    }
    // The preview closed: the labels printed from it, as many as the copies chosen there (a page is a label of
    // the one-label models), count as sent to the printer chosen there, or apart when written to a file.
    void fechouPrevia(qint64 codproduto)
    {
        const std::vector<report::SentJob>& jobs = m_servidor.jobs();
        for (; m_antes < jobs.size(); ++m_antes)
            enviou(codproduto, jobs[m_antes].pages);
        const std::vector<report::WrittenJob>& arquivos = m_servidor.files();
        for (; m_arquivosAntes < arquivos.size(); ++m_arquivosAntes)
            m_etiquetasEmArquivo += arquivos[m_arquivosAntes].pages;
    }
    // The job about to go reached the server whole, which never confirmed it: its labels may print.
    void semConfirmacao() { m_semConfirmacao += std::exchange(m_indo, 0); }
    // The run ended in an error: what it says, before the count.
    void falhou(const QString& erro) { m_erro = erro; }

    // The run is over: the window goes; a cancelled run withdraws its jobs still waiting at the server.
    void terminar()
    {
        qApp->removeEventFilter(this);
        m_dialogo.hide();
        if (m_cancelado && !m_retirados) {
            m_retirados = true;
            retirarDaFila();
        }
    }

    bool cancelado() const { return m_cancelado; }
    bool janelaFechada() const { return m_janelaFechada; }
    const QString& erro() const { return m_erro; }
    qint64 etiquetasEnviadas() const { return m_etiquetasEnviadas; }
    qint64 etiquetasEmArquivo() const { return m_etiquetasEmArquivo; }
    qint64 etiquetas() const { return m_etiquetas; }

    // What became of the labels sent, once a cancelled run withdrew what it could: printed, printing or still
    // to print, withdrawn, cancelled at the server by someone else; empty when the run followed no job at a
    // print server (preview, a job recorder).
    QString destinoDasEtiquetas() const
    {
        if (m_trabalhos.empty())
            return {};
        const Destinos d = destinos();
        QString texto = QStringLiteral("Já impressas: %1. Ainda sairão na impressora: %2. Retiradas da fila: %3.")
                            .arg(numeroComMilhares(d.impressas), numeroComMilhares(d.sairao),
                                 numeroComMilhares(d.retiradas));
        if (d.canceladas > 0)
            texto += QStringLiteral(" Canceladas no servidor: %1.").arg(numeroComMilhares(d.canceladas));
        if (d.semRegistro > 0)
            texto += semRegistro(d.semRegistro);
        if (!m_falhaFila.isEmpty())
            texto += QStringLiteral("\nNem todas puderam ser retiradas da fila: %1.").arg(m_falhaFila);
        return texto;
    }
    // After an error: the labels sent that the server had not yet said were printed (they stay in its queue,
    // and print unless someone cancels them there), and those of a job it never confirmed; empty when none.
    QString etiquetasNoServidor() const
    {
        QStringList linhas;
        const Destinos d = destinos();
        if (d.sairao > 0)
            linhas << QStringLiteral("Ainda na fila do servidor, sem confirmação de impressão: %1.")
                          .arg(quantasEtiquetas(d.sairao));
        if (m_semConfirmacao > 0)
            linhas << QStringLiteral("Enviadas ao servidor, que não confirmou o trabalho (podem sair na "
                                     "impressora): %1.")
                          .arg(quantasEtiquetas(m_semConfirmacao));
        if (d.canceladas > 0)
            linhas << QStringLiteral("Canceladas no servidor: %1.").arg(numeroComMilhares(d.canceladas));
        if (d.semRegistro > 0)
            linhas << semRegistro(d.semRegistro).trimmed();
        return linhas.join(u'\n');
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto == &m_janela && evento->type() == QEvent::Close) {
            // Closing it would end the program with the run half-way and its count unsaid: asked first. "Sim"
            // cancels the run as "Cancelar" does, and the window closes after the closing message.
            evento->ignore();
            if (m_cancelado)
                m_janelaFechada = true;
            else if (!m_perguntandoSaida && perguntarSaida()) {
                m_janelaFechada = true;
                cancelar();
            }
            return true;
        }
        if (!entradaDoUsuario(evento->type()) || !objeto->isWidgetType())
            return false;
        // Input to the main window (not to the windows the run opens) is taken here.
        if (static_cast<QWidget*>(objeto)->window() != &m_janela)
            return false;
        evento->accept(); // a shortcut of the main window does not fire either
        return true;
    }

private:
    class Dialogo : public QDialog {
    public:
        explicit Dialogo(ProgressoEstoque& progresso) : m_progresso(progresso) {}
        void reject() override { m_progresso.cancelar(); }

    private:
        ProgressoEstoque& m_progresso;
    };
    struct Trabalho {
        report::SentJob job;
        qint64 etiquetas = 0;
        report::JobFate destino = report::JobFate::Waiting;
    };
    struct Destinos {
        qint64 impressas = 0, sairao = 0, retiradas = 0, canceladas = 0, semRegistro = 0;
    };

    static bool entradaDoUsuario(QEvent::Type tipo)
    {
        switch (tipo) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            return true;
        default:
            return false;
        }
    }
    static bool terminado(report::JobFate destino)
    {
        return destino == report::JobFate::Finished || destino == report::JobFate::Cancelled ||
               destino == report::JobFate::Gone;
    }
    // A job's fate as the server answers now. One it no longer knows printed when it was seen started; never
    // seen started, it may as well have been cancelled there (a server that keeps no finished job forgets both
    // at once): it is counted apart, not as printed.
    static report::JobFate destinoAgora(report::JobFate antes, report::JobFate agora)
    {
        return agora == report::JobFate::Gone && antes == report::JobFate::Printing ? report::JobFate::Finished : agora;
    }

    // The labels of jobs the server forgot before they were seen started: nobody can say they printed.
    static QString semRegistro(qint64 etiquetas)
    {
        return QStringLiteral(" Sem registro no servidor: %1 (o servidor não as conhece mais: impressas ou "
                              "canceladas lá).")
            .arg(numeroComMilhares(etiquetas));
    }
    Destinos destinos() const
    {
        Destinos d;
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
        return d;
    }
    bool perguntarSaida()
    {
        m_perguntandoSaida = true;
        const auto fim = qScopeGuard([this] { m_perguntandoSaida = false; });
        return vcl::messageBox(QStringLiteral("A impressão do estoque está em andamento. Cancelar e sair?"),
                               QStringLiteral("Confirmar"),
                               vcl::MB_YESNO | vcl::MB_ICONQUESTION | vcl::MB_DEFBUTTON2) == vcl::IDYES;
    }
    void cancelar()
    {
        m_cancelado = true;
        m_dialogo.hide();
        if (m_espera)
            m_espera->quit(); // a wait for the printer ends at once
    }
    void moverBarra() { m_barra->setValue(int(std::min<qint64>(m_passadas + m_enviadasAgora, m_barra->maximum()))); }
    void mostrarContagem(const QString& espera = {})
    {
        QString texto = QStringLiteral("Produtos enviados: %1 de %2\nEtiquetas enviadas: %3 de %4")
                            .arg(numeroComMilhares(m_enviados.size()), numeroComMilhares(m_produtos),
                                 numeroComMilhares(m_etiquetasEnviadas), numeroComMilhares(m_etiquetas));
        if (!espera.isEmpty())
            texto += u'\n' + espera;
        m_texto->setText(texto);
        caberTexto();
    }
    // The window grows to show its whole text at its width, and stays on the screen.
    void caberTexto()
    {
        if (!m_dialogo.testAttribute(Qt::WA_Resized))
            m_dialogo.adjustSize(); // its first size, from its contents
        QLayout* disposicao = m_dialogo.layout();
        disposicao->activate();
        const int altura = disposicao->hasHeightForWidth() ? disposicao->totalHeightForWidth(m_dialogo.width())
                                                           : disposicao->totalSizeHint().height();
        if (altura > m_dialogo.height())
            m_dialogo.resize(m_dialogo.width(), altura);
        const QScreen* tela = m_dialogo.screen();
        if (!tela || !m_dialogo.isVisible())
            return;
        const QRect livre = tela->availableGeometry();
        QRect janela = m_dialogo.frameGeometry();
        janela.moveRight(std::min(janela.right(), livre.right()));
        janela.moveBottom(std::min(janela.bottom(), livre.bottom()));
        janela.moveLeft(std::max(janela.left(), livre.left()));
        janela.moveTop(std::max(janela.top(), livre.top()));
        if (janela.topLeft() != m_dialogo.frameGeometry().topLeft())
            m_dialogo.move(janela.topLeft());
    }

    // The jobs and labels of the run the printer has not finished, as last known.
    std::pair<qint64, qint64> naFila() const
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
    bool cabeMais(qint64 etiquetas) const
    {
        const auto [trabalhos, naFrente] = naFila();
        return trabalhos == 0 || (trabalhos < MaximoTrabalhosNaFila && naFrente + etiquetas <= MaximoEtiquetasNaFila);
    }
    // The jobs not known to be finished, and where each one's fate goes.
    std::vector<report::SentJob> naoTerminados(std::vector<Trabalho*>& quais)
    {
        std::vector<report::SentJob> jobs;
        for (Trabalho& t : m_trabalhos)
            if (!terminado(t.destino)) {
                jobs.push_back(t.job);
                quais.push_back(&t);
            }
        return jobs;
    }
    // A look at the server that got no answer: for which printer, and why.
    struct SemResposta {
        QString impressora, falha;
    };
    // Asks the server how far the printer got with the jobs not known to be finished; what it left unanswered.
    std::optional<SemResposta> perguntarAoServidor()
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
    // What the server says of the queue of the oldest job the printer has not finished, when it says why it
    // does not print; `semResposta` hears a server that did not answer.
    QString estadoDaFila(std::optional<SemResposta>& semResposta) const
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
    // Throws report::Error once the server has left every look unanswered for as long as a job waits for it.
    bool aguardarImpressora(qint64 etiquetas)
    {
        while (!cabeMais(etiquetas)) {
            QElapsedTimer olhar;
            olhar.start();
            std::optional<SemResposta> semResposta = perguntarAoServidor();
            if (!semResposta && cabeMais(etiquetas))
                break;
            QString espera;
            if (!semResposta) {
                espera = QStringLiteral("Aguardando a impressora: %1 na fila.").arg(quantasEtiquetas(naFila().second));
                if (const QString estado = estadoDaFila(semResposta); !estado.isEmpty())
                    espera += u'\n' + estado;
            }
            if (semResposta) {
                // A server restarting, or out of reach for a moment, is asked again; the run gives up on it only
                // once it has been silent since the first unanswered look for as long as a job waits for it.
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
            mostrarContagem(espera);
            QEventLoop espera_;
            QTimer::singleShot(IntervaloFilaMs, &espera_, &QEventLoop::quit);
            m_espera = &espera_;
            espera_.exec();
            m_espera = nullptr;
            if (m_cancelado)
                return false;
        }
        return true;
    }
    void retirarDaFila()
    {
        std::vector<Trabalho*> quais;
        const std::vector<report::SentJob> jobs = naoTerminados(quais);
        const std::vector<report::JobFate> destinos = report::withdrawWaitingJobs(jobs, &m_falhaFila);
        for (size_t i = 0; i < quais.size() && i < destinos.size(); ++i)
            quais[i]->destino = destinoAgora(quais[i]->destino, destinos[i]);
        qCInfo(lcEstoque).noquote() << "impressão do estoque cancelada:" << destinoDasEtiquetas();
    }

    static constexpr qint64 IntervaloProgressoMs = 25;
    // The printer is asked this often while the run waits for it.
    static constexpr int IntervaloFilaMs = 250;
    // The run's jobs the printer may have unfinished at once: a few, so that the printer never waits for the
    // next one, and few labels, so that another user's label waits behind little.
    static constexpr qint64 MaximoTrabalhosNaFila = 3;
    static constexpr qint64 MaximoEtiquetasNaFila = 100;

    TFImprimeEtiqueta& m_janela;
    Dialogo m_dialogo;
    QElapsedTimer m_relogio;
    QLabel* m_texto = nullptr;
    QProgressBar* m_barra = nullptr;
    QPushButton* m_proximo = nullptr;
    qint64 m_produtos;
    qint64 m_etiquetas;
    qint64 m_passadas = 0;      // labels of the rows the run is through with
    qint64 m_enviadasAgora = 0; // labels sent of the row under way
    QSet<qint64> m_enviados;
    qint64 m_etiquetasEnviadas = 0;
    qint64 m_previas = 0;
    qint64 m_ultimaPrevia = 0;
    bool m_cancelado = false;
    bool m_janelaFechada = false; // the main window closes once the run has said its count
    bool m_perguntandoSaida = false;
    bool m_retirados = false;
    QEventLoop* m_espera = nullptr;
    QElapsedTimer m_semResposta; // since the first look the server left unanswered, while it stays silent
    QString m_erro;
    report::ScopedSentJobs m_servidor;
    size_t m_antes = 0;
    size_t m_arquivosAntes = 0;
    qint64 m_etiquetasEmArquivo = 0;
    qint64 m_indo = 0;
    qint64 m_semConfirmacao = 0;
    std::vector<Trabalho> m_trabalhos;
    QString m_falhaFila;
};

// The labels of one job at most: what still prints after a cancel, once the printer started it.
constexpr int MaximoEtiquetasPorTrabalho = 10;

// Sends `copias` copies of a layout, each of `porCopia` labels, in small jobs, each once the printer has
// room for it (a cancel stops the run within one job). `preparar` sets the layout up before each job (a job
// leaves it at its design); `enviou` hears the copies of each job sent. Returns the copies sent: fewer when
// the run was cancelled.
int enviarEmPartes(report::Layout& R, int copias, int porCopia, ProgressoEstoque& progresso,
                   const std::function<void()>& preparar, const std::function<void(int copias)>& enviou)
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
        try {
            n = R.printCopies(parte);
        } catch (const report::UnconfirmedJob&) {
            progresso.semConfirmacao();
            throw;
        }
        progresso.etiquetasDosTrabalhos(qint64(n) * porCopia);
        enviou(n);
        enviadas += n;
        if (n < parte)
            break;
    }
    return enviadas;
}

// The closing message: how many labels went, of the run's total, what became of them when the run was
// cancelled, why it stopped when a job failed, and the products left without a label.
void avisarFim(const ProgressoEstoque& progresso, const SemEtiqueta& semEtiqueta)
{
    const QString como = !progresso.erro().isEmpty() ? QStringLiteral("interrompida por um erro")
                         : progresso.cancelado()     ? QStringLiteral("cancelada")
                                                     : QStringLiteral("concluída");
    QString mensagem =
        QStringLiteral("Impressão do estoque %1. Etiquetas enviadas: %2 de %3.")
            .arg(como, numeroComMilhares(progresso.etiquetasEnviadas()), numeroComMilhares(progresso.etiquetas()));
    if (progresso.etiquetasEmArquivo() > 0)
        mensagem += QStringLiteral(" Gravadas em arquivo: %1.").arg(numeroComMilhares(progresso.etiquetasEmArquivo()));
    if (progresso.cancelado() && !progresso.destinoDasEtiquetas().isEmpty())
        mensagem += u'\n' + progresso.destinoDasEtiquetas();
    else if (!progresso.erro().isEmpty() && !progresso.etiquetasNoServidor().isEmpty())
        mensagem += u'\n' + progresso.etiquetasNoServidor();
    if (const qint64 deixadas = semEtiqueta.deixadas(); deixadas > 0)
        mensagem += QStringLiteral("\nDeixadas de fora pela resposta \"Não\": %1.").arg(numeroComMilhares(deixadas));
    if (!progresso.erro().isEmpty())
        mensagem += QStringLiteral("\n\n") + progresso.erro();
    if (const std::vector<SemEtiqueta::Produto>& lista = semEtiqueta.produtos(); !lista.empty()) {
        QStringList linhas;
        for (size_t i = 0; i < lista.size() && i < size_t(MaximoNomeados); ++i)
            linhas << QStringLiteral("%1 - %2: %3")
                          .arg(lista[i].codproduto)
                          .arg(lista[i].descricao, lista[i].motivos.join(QStringLiteral("; ")));
        if (lista.size() > size_t(MaximoNomeados))
            linhas << QStringLiteral("... e mais %1 produto(s).").arg(lista.size() - size_t(MaximoNomeados));
        mensagem += QStringLiteral("\n\nEstes produtos ficaram sem etiqueta:\n") + linhas.join(u'\n');
    }
    vcl::showMessage(mensagem);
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

void etiquetaPorEtiqueta(TFImprimeEtiqueta& janela, ProgressoEstoque& progresso, SemEtiqueta& semEtiqueta)
{
    TContextoImpressao& c = ContextoImpressao;
    db::Query& estoque = *janela.QListaEstoqueProdutos;
    db::Query& produtos = *janela.ZQuery1;
    const bool direta = c.TipoImpressaoAtual == ImpressaoDireta;
    report::MemoryDataSource codigoDaLinha(QStringLiteral("frxDBDCodigodeBarra"),
                                           {QStringLiteral("codigobarra"), QStringLiteral("codproduto")});
    VinculosDaExecucao vinculos;
    QSet<const report::Layout*> vinculados;
    c.ContadorLaco = 0;
    for (estoque.first(); !estoque.eof(); estoque.next()) {
        const qint64 etiquetas = etiquetasDoEstoque(estoque.fieldByName(QStringLiteral("quantidade")).value());
        if (etiquetas < 1)
            continue;
        if (!progresso.atualizar())
            break;
        const qint64 codproduto = estoque.fieldByName(QStringLiteral("codproduto")).asInteger();
        const QString descricao = estoque.fieldByName(QStringLiteral("descricao")).asString();
        const QString codigobarra = estoque.fieldByName(QStringLiteral("codigobarra")).asString();
        const int copias = copiasDaLinha(etiquetas);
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
                enviarEmPartes(R, copias, 1, progresso, preparar, [&](int n) {
                    enviadas += n;
                    progresso.enviou(codproduto, n);
                });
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
std::vector<EtiquetasProduto> filaTresPorLinha(db::Query& produtos, SemEtiqueta& semEtiqueta)
{
    std::vector<EtiquetasProduto> fila;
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
            semEtiqueta.anotar(codproduto, produtos.fieldByName(QStringLiteral("descricao")).asString(), motivoSemLayout(0));
            continue;
        }
        fila.push_back({codproduto, etiquetas});
    }
    return fila;
}

TotalEstoque totalDaFila(const std::vector<EtiquetasProduto>& fila)
{
    TotalEstoque total{qint64(fila.size()), 0};
    for (const EtiquetasProduto& p : fila)
        total.etiquetas += p.quantidade;
    return total;
}

void tresPorLinha(TFImprimeEtiqueta& janela, const LayoutEstoque& layout, const std::vector<EtiquetasProduto>& fila,
                  ProgressoEstoque& progresso, SemEtiqueta& semEtiqueta)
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
    for (const LinhaTresEtiquetas& linha : EmpacotarTresPorLinha(fila)) {
        if (!progresso.atualizar())
            break;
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
        const auto passou =
            qScopeGuard([&progresso, &linha, porCopia] { progresso.passou(qint64(copiasDaLinha(linha.copias)) * porCopia); });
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
                });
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

    std::optional<std::pair<int, int>> intervalo;
    const bool pedeIntervalo = ConfiguracaoLigada(QStringLiteral("selecionarcodigoimpressaoestoque"));
    if (pedeIntervalo &&
        (!perguntarIntervalo(intervalo) || (!intervalo && !confirmarEstoqueInteiro(totalDoEstoque(estoque).etiquetas))))
        return;
    if (intervalo) {
        estoque.setFilter(filtroIntervalo(*intervalo));
        estoque.setFiltered(true);
    }
    if (estoque.isEmpty()) {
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
        const std::vector<EtiquetasProduto> fila =
            tres ? filaTresPorLinha(produtos, semEtiqueta) : std::vector<EtiquetasProduto>{};
        const TotalEstoque total = tres ? totalDaFila(fila) : totalDoEstoque(estoque);
        // Without the range question the whole shop is asked for here, once the run can print, with the labels
        // this model's run gives.
        if (!pedeIntervalo && !confirmarEstoqueInteiro(total.etiquetas))
            return;
        // A range is asked for the same way: a typo in its last code would print the whole shop.
        if (intervalo && !confirmarIntervalo(*intervalo, total.etiquetas))
            return;
        progresso.emplace(janela, total.produtos, total.etiquetas, c.TipoImpressaoAtual != ImpressaoDireta);
        // The whole run is one print: a label it cannot print whole is asked about once per cause.
        const report::ScopedPrintRun impressao(c.ModeloImpressao);
        try {
            if (tres)
                tresPorLinha(janela, *LayoutTresPorLinhaEstoque(c.ModeloImpressao), fila, *progresso, semEtiqueta);
            else
                etiquetaPorEtiqueta(janela, *progresso, semEtiqueta);
        } catch (const report::Error& e) {
            // A job the printer did not take ends the run; the labels sent before it are counted, so that a
            // second run is not taken for the first.
            qCWarning(lcEstoque).noquote() << "impressão do estoque interrompida:" << e.message();
            progresso->falhou(e.message());
            c.ContadorLaco = 0;
            janela.LimpaCampos();
        }
    }
    progresso->terminar();
    if (progresso->cancelado())
        qCInfo(lcEstoque) << "impressão do estoque cancelada após" << progresso->etiquetasEnviadas() << "etiquetas";
    avisarFim(*progresso, semEtiqueta);
    if (progresso->janelaFechada())
        janela.close();
}
