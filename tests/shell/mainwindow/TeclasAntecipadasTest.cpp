// Keys typed at once after a scan, through every dialog that comes between the scan and its printed count, under a
// real X server and window manager (see ServidorX.h): the questions before "Quantidade" (the promotion's price, the
// black background, the price-only label) and, after it, the print's question about thin bars and the notice of a
// paused queue. The count typed is the count printed whichever of them comes and however long each takes to open;
// Esc at a question prints nothing; the next scan, typed right after the count's Enter, reaches the scan field.
#include "dialogs/TFQtdEtiqueta.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/ReportError.h"
#include "platform/report/SendingNotice.h"
#include "platform/vcl/TypeAhead.h"
#include "shell/Aplicacao.h"
#include "tests/shell/mainwindow/ServidorX.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <array>
#include <iostream>
#include <memory>

namespace {

using janelateste::JanelaNoServidorX;
using janelateste::JanelaPrincipal;

// 990001 "TESTE EM PROMOCAO" (100,00 now, 120,00 before the promotion) is given this barcode here.
const QString BarrasPromocao = QStringLiteral("7890000990011");
constexpr qint64 ProdutoPromocao = 990001;

const QString TextoBarrasFinas = QStringLiteral(
    "O código de barras sairia com barras de 0,17 mm (2 pontos a 300 dpi), mais finas que 0,25 mm: nem todo leitor "
    "da loja o lê.");
const QString TextoFilaParada = QStringLiteral("Aguardando a impressora: as etiquetas estão na fila.\nA fila "
                                               "\"Termica-Caixa\" está parada no servidor: alguém a pausou lá.");

// The print road's dialogs, at their place, in front of the recording sink: before a print's first job goes out
// the question about bars narrower than 0.25 mm (asked once per print, as the road asks it: "Não" or Esc sends
// nothing), and once the print is over the notice that its labels wait in a paused queue.
class SaidaComAvisos : public report::PrintSink {
public:
    explicit SaidaComAvisos(report::RecordingSink& gravador) : m_gravador(gravador) {}
    bool barrasFinas = false;
    bool filaParada = false;

    void deliver(const report::PrintJob& job) override
    {
        if (barrasFinas && !report::askToPrintOnce(QStringLiteral("barras finas 300"),
                                                   TextoBarrasFinas + QStringLiteral("\n\nImprimir assim mesmo?")))
            throw report::DeclinedLabel(TextoBarrasFinas + QStringLiteral(" Nada foi impresso."),
                                        QStringLiteral("barras finas"));
        m_gravador.deliver(job);
        if (!filaParada)
            return;
        const report::PrintRunHandle impressao = report::currentPrintRun();
        if (impressao && m_avisada.lock() == impressao)
            return;
        m_avisada = impressao;
        report::atPrintRunEnd([] { report::tellWaiting(TextoFilaParada); });
    }

private:
    report::RecordingSink& m_gravador;
    std::weak_ptr<report::PrintRun> m_avisada;
};

// A key that ends each run of typed keys: every key before it has been delivered once it arrives, and the window
// it reaches is the one left waiting (the main window once the keys did all they were typed for).
constexpr Qt::Key Sentinela = Qt::Key_F12;
constexpr const char* SentinelaX = "F12";

class ChegadaDaSentinela : public QObject {
public:
    ChegadaDaSentinela() { qApp->installEventFilter(this); }
    QPointer<QWidget> janela; // where it arrived (null: not yet)
    bool chegou = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
            static_cast<QKeyEvent*>(event)->key() != Sentinela || chegou)
            return false;
        chegou = true;
        janela = static_cast<QWidget*>(watched)->window();
        return true;
    }
};

// What a modal window showed as it opened: its name, and a message's text.
QString descrever(const QWidget* w)
{
    if (const auto* caixa = qobject_cast<const QMessageBox*>(w))
        return caixa->text().section(u'\n', 0, 0);
    return w->objectName();
}

class TeclasAntecipadas : public JanelaNoServidorX {
protected:
    static void SetUpTestSuite()
    {
        JanelaPrincipal::SetUpTestSuite();
        if (banco_)
            bancoteste::conectar(*banco_)->execute(
                QStringLiteral("INSERT INTO codigobarra (codproduto, codigobarra, fatorbaixa) VALUES (%1, '%2', 1)")
                    .arg(ProdutoPromocao)
                    .arg(BarrasPromocao));
        static bool configurada = false;
        if (!std::exchange(configurada, true))
            ConfigurarAplicacao(*QCoreApplication::instance());
    }

    void TearDown() override
    {
        vcl::setDialogOpeningHook({});
        JanelaPrincipal::TearDown();
    }

    // `modelo` (the shop's default label, the gondola, when not given) printed at once on a scan with its count
    // asked; with the question about a black background when `fundoPreto`. The last job's count was 3.
    void abrirGondola(bool fundoPreto, const QString& modelo = Modelo::Gondola10x3())
    {
        configurar(QStringLiteral("modelo = %1, tipoimpressao = %2, selecaoimpressora = 'Termica-Caixa', "
                                  "impressaounica = false, exibirconfiguracoesantesdeimprimir = false, "
                                  "etiquetacomfundopreto = %3, naoimprimirprodutoetiquetapromocao = false, "
                                  "ultimapesquisa = NULL, ultimaposicaoradiogroup = 0")
                       .arg(rtl::quotedStr(modelo), rtl::quotedStr(ImpressaoDireta),
                            fundoPreto ? QStringLiteral("true") : QStringLiteral("false")));
        abrir();
        gravando.emplace(&saida);
        vcl::bindFormVariable(FImprimeEtiqueta, janela.get());
        CaixaQuantidadeEtiquetas(janela.get()).Edt_QtdEtiqueta->setText(QStringLiteral("3"));
    }

    // A plain product of the demo shop (13-digit barcode, no promotion).
    std::pair<QString, qint64> produtoSemPromocao()
    {
        db::Query q(conexao.get());
        q.setSql(
            QStringLiteral("SELECT cb.codigobarra, p.codproduto FROM codigobarra cb JOIN produto p ON p.codproduto = "
                           "cb.codproduto WHERE p.preco > 0 AND cb.codigobarra ~ '^789[0-9]{10}$' AND NOT EXISTS "
                           "(SELECT 1 FROM promocaoproduto pp WHERE pp.codproduto = p.codproduto) "
                           "ORDER BY p.codproduto LIMIT 1"));
        q.open();
        return {q.field(0).asString(), q.field(1).asInteger()};
    }

    // Types `teclas` (xdotool key names, the sentinel added) at once into the scan field, each opening of a modal
    // window held back by `atraso` ms (a busy machine), and waits until the sentinel arrives: in the main window,
    // or in a dialog the keys left open, which is then told in `esperando` and closed (its "OK" for the count, so a
    // lost count shows as the count printed). False when the keys could not be typed.
    bool digitar(const QStringList& teclas, const std::function<int(QWidget*)>& atraso, QStringList& aberturas,
                 QString& esperando)
    {
        janela->activateWindow();
        janela->Edit3->clear();
        janela->Edit3->setFocus();
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == janela.get(); }, 30000) ||
            !QTest::qWaitFor([&] { return focoDoServidorX() == janela->winId(); }, 10000)) {
            ADD_FAILURE() << "o teclado do servidor X não chegou à janela principal";
            return false;
        }
        vcl::setDialogOpeningHook([&](QWidget* dialogo) {
            aberturas << descrever(dialogo);
            if (const int ms = atraso(dialogo); ms > 0)
                QThread::msleep(ulong(ms));
        });
        ChegadaDaSentinela sentinela;
        // "Quantidade" takes the keyboard with its count focused and selected: the first digit replaces the last
        // job's count, and Enter is never one press away from printing it.
        QString semFoco;
        QObject aoReceberOTeclado;
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &aoReceberOTeclado, [&](QWindow* w) {
            if (!FQtdEtiqueta || !w || FQtdEtiqueta->windowHandle() != w)
                return;
            const QLineEdit* campo = FQtdEtiqueta->Edt_QtdEtiqueta;
            if (QApplication::focusWidget() != campo || campo->selectedText() != campo->text())
                semFoco += QStringLiteral("foco em %1, \"%2\" de \"%3\" selecionado; ")
                               .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                                    campo->selectedText(), campo->text());
        });
        QStringList argumentos = {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("15")};
        argumentos << teclas << QLatin1String(SentinelaX);
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), argumentos);
        // Whatever stays open once every key has arrived waits for keys that went elsewhere.
        QTimer vigia;
        QElapsedTimer desde;
        desde.start();
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            const bool parado = sentinela.chegou || desde.elapsed() > 60000;
            if (!modal || !parado)
                return;
            esperando += descrever(modal) + u' ';
            if (auto* quantidade = qobject_cast<TFQtdEtiqueta*>(modal))
                quantidade->Btn_QtdEtOk->click();
            else
                modal->close();
        });
        vigia.start(100);
        const bool fim = QTest::qWaitFor(
            [&] {
                return xdotool.state() == QProcess::NotRunning && sentinela.chegou &&
                       !QApplication::activeModalWidget();
            },
            120000);
        vigia.stop();
        vcl::setDialogOpeningHook({});
        EXPECT_TRUE(semFoco.isEmpty()) << "\"Quantidade\" abriu sem o campo pronto: " << semFoco.toStdString();
        if (!fim)
            ADD_FAILURE() << "as teclas não terminaram de chegar (aberto: "
                          << (QApplication::activeModalWidget()
                                  ? descrever(QApplication::activeModalWidget()).toStdString()
                                  : std::string("nada"))
                          << ")";
        return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0 && fim;
    }

    // The keys of a scan: its digits and the scanner's Enter.
    static QStringList leitura(const QString& barras)
    {
        QStringList teclas;
        for (const QChar c : barras)
            teclas << QString(c);
        teclas << QStringLiteral("Return");
        return teclas;
    }

    static qint64 produtoDe(const report::RecordedJob& job)
    {
        const report::RecordedObject* memo = job.pages.front().find(QStringLiteral("MemoCodigo"));
        return memo ? memo->text.section(u':', 1).trimmed().toLongLong() : 0; // "Cod: 80", "Cód.: 80"
    }
    static bool precoAntigo(const report::RecordedJob& job)
    {
        return job.pages.front().find(QStringLiteral("MemoPrecoAntigo")) != nullptr;
    }

    SaidaComAvisos saida{gravador};
};

enum class Dialogo { Promocao, FundoPreto, ComoImprimir, BarrasFinas, FilaParada };

// "scan, Enter, 7, Enter, Enter, Enter" typed at once, as for every other product: whichever dialog comes between
// the scan and its printed count, quiet or opening 1,5 s late, the label prints 7 times (the last count was 3) and
// the dialog is answered by the Enter the person meant for it (the first for a question before "Quantidade", the
// last for one after it): the promotion's price, the black background, the price-only label, printing the thin
// bars, the notice read.
TEST_F(TeclasAntecipadas, CadaDialogoEntreALeituraEAQuantidadeDeixaAQuantidadeDigitada)
{
    struct Caso {
        const char* nome;
        Dialogo dialogo;
        QString texto;  // the first line of the dialog
        QString layout; // printed once the dialog's first button is chosen
        QString modelo = Modelo::Gondola10x3();
    };
    const Caso casos[] = {
        {"promoção", Dialogo::Promocao,
         QStringLiteral("Esse Produto está em Promoção, Escolha o preço que será Impresso!"),
         QStringLiteral("frxREAN13Gondola")},
        {"fundo preto", Dialogo::FundoPreto, QStringLiteral("Deseja imprimir com fundo preto?"),
         QStringLiteral("frxREAN13GondolaMOD2")},
        {"como imprimir", Dialogo::ComoImprimir, QStringLiteral("Como Deseja Imprimir"),
         QStringLiteral("frxMod10Lx75ASomentePreco"), QStringLiteral("10cm Largura x 7,5cm Altura = 1 Etiquetas")},
        {"barras finas", Dialogo::BarrasFinas, TextoBarrasFinas, QStringLiteral("frxREAN13Gondola")},
        {"fila parada", Dialogo::FilaParada, TextoFilaParada.section(u'\n', 0, 0), QStringLiteral("frxREAN13Gondola")},
    };
    const auto [barrasComum, produtoComum] = produtoSemPromocao();
    ASSERT_FALSE(barrasComum.isEmpty());
    for (const Caso& caso : casos) {
        for (const int atraso : {0, 1500}) {
            SCOPED_TRACE(QStringLiteral("%1, abertura %2 ms").arg(QLatin1String(caso.nome)).arg(atraso).toStdString());
            abrirGondola(caso.dialogo == Dialogo::FundoPreto, caso.modelo);
            saida.barrasFinas = caso.dialogo == Dialogo::BarrasFinas;
            saida.filaParada = caso.dialogo == Dialogo::FilaParada;
            const bool promocao = caso.dialogo == Dialogo::Promocao;
            const size_t antes = gravador.jobs().size();
            QStringList aberturas;
            QString esperando;
            QStringList teclas = leitura(promocao ? BarrasPromocao : barrasComum);
            teclas << QStringLiteral("7") << QStringLiteral("Return") << QStringLiteral("Return")
                   << QStringLiteral("Return");
            ASSERT_TRUE(digitar(
                teclas, [&](QWidget* d) { return descrever(d).startsWith(caso.texto) ? atraso : 0; }, aberturas,
                esperando));
            EXPECT_TRUE(esperando.isEmpty()) << "ficou aberto à espera: " << esperando.toStdString();
            EXPECT_EQ(aberturas.count(caso.texto), 1) << aberturas.join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(aberturas.count(QStringLiteral("FQtdEtiqueta")), 1)
                << aberturas.join(QStringLiteral(" | ")).toStdString();
            ASSERT_EQ(gravador.jobs().size(), antes + 1) << aberturas.join(QStringLiteral(" | ")).toStdString();
            const report::RecordedJob& job = gravador.jobs().back();
            EXPECT_EQ(job.copies, 7) << "a quantidade digitada não foi a impressa";
            EXPECT_EQ(job.layoutName, caso.layout);
            if (caso.dialogo != Dialogo::ComoImprimir) { // the price-only label prints no code
                EXPECT_EQ(produtoDe(job), promocao ? ProdutoPromocao : produtoComum);
            }
            if (promocao) {
                EXPECT_FALSE(precoAntigo(job)) << "o Enter escolheu o preço antigo";
            }
            gravando.reset();
            janela.reset();
        }
    }
}

// The next product scanned right after the count's last Enter, while the count's dialog is closing and its label
// printing: its code reaches the main window's scan field, whole and in order, instead of the dialog just closed.
TEST_F(TeclasAntecipadas, ALeituraLogoAposAQuantidadeChegaAJanelaPrincipal)
{
    abrirGondola(false);
    const auto [barras, produto] = produtoSemPromocao();
    ASSERT_FALSE(barras.isEmpty());
    QStringList teclas = leitura(barras);
    teclas << QStringLiteral("5") << QStringLiteral("Return") << QStringLiteral("Return");
    QStringList seguinte = leitura(BarrasPromocao);
    seguinte.removeLast(); // its Enter not yet: the field shows what arrived
    teclas << seguinte;
    const size_t antes = gravador.jobs().size();
    QStringList aberturas;
    QString esperando;
    ASSERT_TRUE(digitar(
        teclas, [](QWidget*) { return 0; }, aberturas, esperando));
    EXPECT_TRUE(esperando.isEmpty()) << esperando.toStdString();
    ASSERT_EQ(gravador.jobs().size(), antes + 1);
    EXPECT_EQ(gravador.jobs().back().copies, 5);
    EXPECT_EQ(produtoDe(gravador.jobs().back()), produto);
    EXPECT_EQ(janela->Edit3->text(), BarrasPromocao) << "a leitura seguinte não chegou inteira à janela principal";
}

// The promise, over random runs of a counter's work: products scanned with and without a promotion, a count typed
// at once, before or after the question's answer, each question answered by a key (Enter, Tab and Enter for its
// second button, Esc), the count confirmed or dropped with Esc, the print's own question and notice now and then,
// every dialog opening late by a time the seed draws. After every step what printed is that product, its price as
// answered, exactly the count typed, in one job; nothing when a key cancelled. A step that printed nothing when it
// should have fails as much as a wrong print. ETIQUETA_SEMENTE replays a run.
TEST_F(TeclasAntecipadas, AQuantidadeDigitadaEAImpressaPorEntreAsPerguntas)
{
    const quint32 semente = qEnvironmentVariableIsSet("ETIQUETA_SEMENTE")
                                ? qEnvironmentVariable("ETIQUETA_SEMENTE").toUInt()
                                : QRandomGenerator::global()->generate();
    std::cout << "semente: ETIQUETA_SEMENTE=" << semente << std::endl;
    SCOPED_TRACE(QStringLiteral("ETIQUETA_SEMENTE=%1").arg(semente).toStdString());
    QRandomGenerator sorte(semente);
    const auto [barrasComum, produtoComum] = produtoSemPromocao();
    ASSERT_FALSE(barrasComum.isEmpty());

    for (const bool fundoPreto : {false, true}) {
        SCOPED_TRACE(fundoPreto ? "com a pergunta do fundo preto" : "sem a pergunta do fundo preto");
        abrirGondola(fundoPreto);
        QStringList passos;
        for (int passo = 0; passo < (fundoPreto ? 10 : 20) && !HasFailure(); ++passo) {
            // The product; the question before the count, if any, and its answer.
            const bool promocao = !fundoPreto && sorte.bounded(2) == 0;
            const bool pergunta = fundoPreto || promocao;
            enum { Primeiro, Segundo, Esc } resposta = Primeiro;
            if (pergunta)
                resposta = std::array{Primeiro, Primeiro, Segundo, Esc}[sorte.bounded(4)];
            const int quantidade = int(sorte.bounded(1, 16));
            // The count typed before the question is answered (it has been, too, when there is none), or after.
            const bool antes = !pergunta || resposta == Esc || sorte.bounded(2) == 0;
            const bool cancelaQuantidade = resposta != Esc && sorte.bounded(6) == 0;
            saida.barrasFinas = sorte.bounded(4) == 0;
            const bool barrasSim = sorte.bounded(3) != 0;
            saida.filaParada = sorte.bounded(4) == 0;
            QList<int> atrasos;
            for (int i = 0; i < 4; ++i)
                atrasos << std::array{0, 0, 150, 600, 1500}[sorte.bounded(5)];

            QStringList teclas = leitura(promocao ? BarrasPromocao : barrasComum);
            QStringList contagem;
            for (const QChar c : QString::number(quantidade))
                contagem << QString(c);
            if (antes)
                teclas << contagem;
            if (pergunta)
                teclas << (resposta == Primeiro  ? QStringList{QStringLiteral("Return")}
                           : resposta == Segundo ? QStringList{QStringLiteral("Tab"), QStringLiteral("Return")}
                                                 : QStringList{QStringLiteral("Escape")});
            const bool imprime = resposta != Esc && !cancelaQuantidade;
            if (resposta != Esc) {
                if (!antes)
                    teclas << contagem;
                teclas << (cancelaQuantidade ? QStringList{QStringLiteral("Escape")}
                                             : QStringList{QStringLiteral("Return"), QStringLiteral("Return")});
            }
            if (imprime && saida.barrasFinas)
                teclas << (barrasSim ? QStringLiteral("Return") : QStringLiteral("Escape"));
            const bool impresso = imprime && (!saida.barrasFinas || barrasSim);
            if (impresso && saida.filaParada)
                teclas << QStringLiteral("Return");

            passos << teclas.join(u' ') + QStringLiteral(" (aberturas atrasadas %1 ms)").arg([&] {
                QStringList t;
                for (int a : atrasos)
                    t << QString::number(a);
                return t.join(u'/');
            }());
            const std::string historico = passos.join(QStringLiteral("\n  ")).toStdString();
            const size_t antesDoPasso = gravador.jobs().size();
            QStringList aberturas;
            QString esperando;
            int abertura = 0;
            ASSERT_TRUE(digitar(
                teclas, [&](QWidget*) { return atrasos.value(abertura++); }, aberturas, esperando))
                << historico;
            const std::string visto = aberturas.join(QStringLiteral(" | ")).toStdString();
            // A cancelled count may say so ("Cancelado com Sucesso"), which no key of the step was typed for.
            if (cancelaQuantidade)
                esperando.remove(QStringLiteral("Cancelado com Sucesso "));
            EXPECT_TRUE(esperando.isEmpty())
                << "ficou aberto à espera: " << esperando.toStdString() << "\n  " << historico;
            if (!impresso) {
                EXPECT_EQ(gravador.jobs().size(), antesDoPasso)
                    << "imprimiu o que foi cancelado (" << visto << ")\n  " << historico;
                continue;
            }
            ASSERT_EQ(gravador.jobs().size(), antesDoPasso + 1)
                << "não imprimiu " << quantidade << " (" << visto << ")\n  " << historico;
            const report::RecordedJob& job = gravador.jobs().back();
            EXPECT_EQ(job.copies, quantidade) << "(" << visto << ")\n  " << historico;
            EXPECT_EQ(produtoDe(job), promocao ? ProdutoPromocao : produtoComum) << historico;
            if (promocao) {
                EXPECT_EQ(precoAntigo(job), resposta == Segundo) << historico;
            }
            if (fundoPreto) {
                EXPECT_EQ(job.layoutName, resposta == Primeiro ? QStringLiteral("frxREAN13GondolaMOD2")
                                                               : QStringLiteral("frxREAN13Gondola"))
                    << historico;
            }
        }
        gravando.reset();
        janela.reset();
    }
}

} // namespace

int main(int argc, char** argv)
{
    return janelateste::principalNoServidorX(argc, argv);
}
