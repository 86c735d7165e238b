// Scans as a barcode scanner sends them (the digits, then Enter, to whatever has the cursor) and searches typed
// in the window's fields, on the real window: what prints is the product the last search or scan found, or
// nothing, with the user told why. A question answered with Esc, a search that finds nothing, an unknown code
// and a phone's request in between do not make the next label another product.
#include "tests/shell/mainwindow/JanelaPrincipalTeste.h"

#include "controls/TDBGridC.h"

#include <QButtonGroup>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <functional>
#include <iostream>

namespace {

using janelateste::JanelaPrincipal;
using testsupport::ModalAnswerer;

const QString BarrasOrdemB = QStringLiteral("7890000077019");      // 7701
const QString BarrasDoisCodigos = QStringLiteral("7890000000048"); // 990003, its second barcode
const QString BarrasDesconhecido = QStringLiteral("7891234567895"); // in no row of codigobarra
const QString BarrasSemPreco = QStringLiteral("7890000002370");    // 237, not listed: no price

class LeituraNaJanela : public JanelaPrincipal {
protected:
    static void SetUpTestSuite()
    {
        JanelaPrincipal::SetUpTestSuite();
        if (!banco_)
            return;
        // The only product of its supplier and of its brand, so that either name finds it alone.
        auto c = bancoteste::conectar(*banco_);
        c->execute(QStringLiteral("INSERT INTO fornecedor (codfornecedor, razaossocialnome) VALUES "
                                  "(99101, 'FORNECEDOR EXCLUSIVO QWE')"));
        c->execute(QStringLiteral("INSERT INTO marca (codmarca, marcadescricao) VALUES (99101, 'MARCA EXCLUSIVA QWE')"));
        c->execute(QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, quantidade, codfornecedor, "
                                  "codmarca) VALUES (990005, 'ITEM EXCLUSIVO', 9.9, 1, 99101, 99101)"));
    }

    // The window active again, as the window manager makes it once a dialog is gone.
    void ativar() { QApplication::setActiveWindow(janela.get()); }
    static QWidget* foco() { return QApplication::focusWidget(); }
    // Where a key goes: the control with the cursor, in the window made active again.
    QWidget* alvo()
    {
        ativar();
        return foco() ? foco() : static_cast<QWidget*>(janela.get());
    }
    // What a scanner sends: each digit, then Enter, each press and release to whatever has the cursor at that
    // moment (a key may move it).
    void ler(const QString& codigo)
    {
        for (const QChar c : codigo + QChar(u'\r')) {
            QTest::keyPress(alvo(), c.toLatin1());
            QTest::keyRelease(alvo(), c.toLatin1());
        }
    }
    // The search edits in tab order: "Código", "Código de Barras", "Descrição", "Fornecedor", "Marca".
    QList<QLineEdit*> edits() const
    {
        return {janela->Edit2, janela->Edit3, janela->Edit4, janela->Edit11, janela->Edit1};
    }
    // Typed by the user into a search edit, replacing what it held.
    void pesquisar(QLineEdit* edit, const QString& texto)
    {
        ativar();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, texto);
    }
    void limpar(QLineEdit* edit)
    {
        pesquisar(edit, {});
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    void pedirCelular(qint64 codproduto)
    {
        conexao->execute(QStringLiteral("INSERT INTO imprimiretiquetamobile (codproduto, qtdimp, nomebotao) "
                                        "VALUES (%1, 1, 'BitBtn2')")
                             .arg(codproduto));
    }
    void tickCelular()
    {
        ModalAnswerer nenhum;
        janela->Timer1Timer();
    }
    size_t impressos() const { return gravador.jobs().size(); }
    // A scan of 7701 with no question: printed straight away in direct mode; shown, and then previewed by
    // "Imprimir", in preview mode.
    void lerOrdemB(const QString& tipo)
    {
        const size_t antes = impressos();
        {
            ModalAnswerer nenhum;
            ler(BarrasOrdemB);
        }
        EXPECT_EQ(codigoAtual(), 7701);
        if (tipo == ImpressaoDireta) {
            ASSERT_EQ(impressos(), antes + 1);
            EXPECT_EQ(ultimo(), QStringLiteral("Cód.: 7701"));
        } else {
            EXPECT_EQ(impressos(), antes);
            EXPECT_EQ(imprimirSemPerguntas(), QStringLiteral("Cód.: 7701"));
        }
    }
    QString ultimo() const { return codigoImpresso(gravador.jobs().back()); }
};

// Esc on the copies question prints nothing and leaves the cursor where it stood: the next scan prints its own
// product, whether the question came from a scan, a code or a description.
TEST_F(LeituraNaJanela, EscNaPerguntaDeCopiasEDepoisUmaLeitura)
{
    abrirParaImprimir(false);
    const struct {
        const char* caso;
        std::function<void()> primeira;
    } casos[] = {
        {"leitura", [&] {
             ativar();
             janela->Edit3->setFocus();
             ler(BarrasDoisCodigos);
         }},
        {"código", [&] {
             pesquisar(janela->Edit2, QStringLiteral("2370"));
             imprimir();
         }},
        {"descrição", [&] {
             pesquisar(janela->Edit4, QStringLiteral("teste dois"));
             imprimir();
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        const size_t antes = impressos();
        {
            ModalAnswerer dialogos;
            dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).pressKey(Qt::Key_Escape);
            dialogos.expect().pressKey(Qt::Key_Return); // "Cancelado com Sucesso", as after "Cancelar"
            caso.primeira();
            ASSERT_TRUE(dialogos.done());
        }
        ASSERT_EQ(impressos(), antes);
        {
            ModalAnswerer dialogos;
            dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).typeText(QStringLiteral("1")).clickButton(
                QStringLiteral("OK"));
            ler(BarrasOrdemB);
            ASSERT_TRUE(dialogos.done());
        }
        ASSERT_EQ(impressos(), antes + 1);
        EXPECT_EQ(ultimo(), QStringLiteral("Cód.: 7701"));
    }
}

// After a print found by its description the cursor goes back to "Descrição" (where the user searched): a scan
// typed there is read as a scan, printed straight away or shown for "Imprimir".
TEST_F(LeituraNaJanela, UmaImpressaoPelaDescricaoEDepoisUmaLeitura)
{
    for (const QString& tipo : {ImpressaoDireta, VisualizarImpressao}) {
        SCOPED_TRACE(tipo.toStdString());
        abrirParaImprimir(true, tipo);
        pesquisar(janela->Edit4, QStringLiteral("teste dois"));
        ASSERT_EQ(imprimirSemPerguntas(), QStringLiteral("Cód.: 990003"));
        ativar();
        ASSERT_EQ(foco(), janela->Edit4);
        lerOrdemB(tipo);
    }
}

// An unknown code says so and keeps the scanning line: the cursor stays in "Código de Barras" with the code
// selected, and the next scan, replacing it, finds its product.
TEST_F(LeituraNaJanela, UmCodigoDesconhecidoEDepoisUmConhecido)
{
    ASSERT_EQ(numero(QStringLiteral("SELECT count(*) FROM codigobarra WHERE codigobarra = '%1'").arg(BarrasDesconhecido)),
              0);
    for (const QString& tipo : {ImpressaoDireta, VisualizarImpressao}) {
        SCOPED_TRACE(tipo.toStdString());
        abrirParaImprimir(true, tipo);
        pesquisar(janela->Edit2, QStringLiteral("2370"));
        janela->Edit3->setFocus();
        {
            ModalAnswerer dialogos;
            dialogos.expect().pressKey(Qt::Key_Return);
            ler(BarrasDesconhecido);
            ASSERT_TRUE(dialogos.done());
            EXPECT_EQ(dialogos.shown().at(0).text,
                      QStringLiteral("Código de barras %1 não cadastrado. Confira o código ou cadastre o produto.").arg(BarrasDesconhecido));
        }
        ativar();
        EXPECT_EQ(foco(), janela->Edit3);
        EXPECT_EQ(janela->Edit3->selectedText(), BarrasDesconhecido);
        lerOrdemB(tipo);
    }
}

// A code that found no product is read once, by its Enter or by leaving the edit for another field: leaving
// again repeats nothing, and "Estoque", which prints the stock of every product and not the highlighted row,
// starts its run whatever the edit still holds.
TEST_F(LeituraNaJanela, UmCodigoDesconhecidoELidoUmaVezSoEEstoqueFazOQueDiz)
{
    configurar(QStringLiteral("imprimirestoque = true, selecionarcodigoimpressaoestoque = true"));
    abrirParaImprimir(true);
    const QString naoCadastrado = QStringLiteral("Código de barras %1 não cadastrado. Confira o código ou cadastre o produto.").arg(BarrasDesconhecido);
    const struct {
        const char* caso;
        std::function<void()> leitura;
    } casos[] = {
        {"Enter", [&] {
             ativar();
             janela->Edit3->setFocus();
             ler(BarrasDesconhecido);
         }},
        {"saindo do campo", [&] {
             pesquisar(janela->Edit3, BarrasDesconhecido);
             janela->Edit2->setFocus();
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        {
            ModalAnswerer dialogos;
            dialogos.expect().clickButton(QStringLiteral("OK"));
            caso.leitura();
            ASSERT_TRUE(dialogos.done());
            EXPECT_EQ(dialogos.shown().at(0).text, naoCadastrado);
        }
        ASSERT_EQ(janela->Edit3->text(), BarrasDesconhecido);
        {
            ModalAnswerer nenhum;
            for (int vez = 0; vez < 2; ++vez) {
                ativar();
                janela->Edit3->setFocus();
                janela->Edit4->setFocus();
            }
        }
        for (int clique = 0; clique < 2; ++clique) {
            ModalAnswerer dialogos;
            // The run's first question, its range, answered with Esc: the run ends there.
            dialogos.expect().pressKey(Qt::Key_Escape);
            janela->findChild<QToolButton*>(QStringLiteral("BitBtnImprimirEstoque"))->click();
            ASSERT_TRUE(dialogos.done());
            EXPECT_EQ(dialogos.shown().at(0).windowTitle, QStringLiteral("Informe o código inicial"));
        }
        EXPECT_EQ(impressos(), 0u);
    }
    configurar(QStringLiteral("imprimirestoque = false, selecionarcodigoimpressaoestoque = false"));
}

// After a question answered with Esc the code read stays in "Código de Barras"; a click that puts the cursor
// into it, then a scan: the scan is a code of its own, not digits added to the old one.
TEST_F(LeituraNaJanela, UmaLeituraDepoisDeUmCliqueNoCodigoLidoEOutroCodigo)
{
    abrirParaImprimir(false);
    ativar();
    janela->Edit3->setFocus();
    {
        ModalAnswerer dialogos;
        dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).pressKey(Qt::Key_Escape);
        dialogos.expect().pressKey(Qt::Key_Return); // "Cancelado com Sucesso"
        ler(BarrasDoisCodigos);
        ASSERT_TRUE(dialogos.done());
    }
    ASSERT_EQ(janela->Edit3->text(), BarrasDoisCodigos);
    ativar();
    QTest::mouseClick(janela->Edit3, Qt::LeftButton, {}, janela->Edit3->rect().center());
    ASSERT_EQ(foco(), janela->Edit3);
    janela->Edit3->end(false);
    ASSERT_TRUE(janela->Edit3->selectedText().isEmpty());
    {
        ModalAnswerer dialogos;
        dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).typeText(QStringLiteral("1")).clickButton(
            QStringLiteral("OK"));
        ler(BarrasOrdemB);
        ASSERT_TRUE(dialogos.done());
    }
    ASSERT_EQ(impressos(), 1u);
    EXPECT_EQ(ultimo(), QStringLiteral("Cód.: 7701"));
}

// The window made active again before any of its controls has the cursor (as after a dialog closes): a scan's
// first digit still reaches "Código de Barras", and the scan finds its own product.
TEST_F(LeituraNaJanela, UmaLeituraAntesDeUmControleTerOCursor)
{
    abrirParaImprimir(true, VisualizarImpressao);
    pesquisar(janela->Edit2, QStringLiteral("2370"));
    ativar();
    foco()->clearFocus();
    ASSERT_EQ(foco(), nullptr);
    lerOrdemB(VisualizarImpressao);
}

// A description, supplier or brand that no row holds leaves the row of before on the screen; "Imprimir" names
// the search and prints nothing. With the description as a filter the list is empty, and says the same.
TEST_F(LeituraNaJanela, UmaPesquisaSemResultadoEDepoisImprimir)
{
    const struct {
        bool filtro;
        int campo; // in edits()
        const char* mensagem;
    } casos[] = {
        {false, 2, "Descrição \"qzxw\" não encontrada na lista de produtos. Nada foi impresso."},
        {true, 2, "Descrição \"qzxw\" não encontrada na lista de produtos. Nada foi impresso."},
        {false, 3, "Fornecedor \"qzxw\" não encontrado na lista de produtos. Nada foi impresso."},
        {false, 4, "Marca \"qzxw\" não encontrada na lista de produtos. Nada foi impresso."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        configurar(QStringLiteral("pesquisaavancadaproduto = %1").arg(caso.filtro ? "true" : "false"));
        abrirParaImprimir(true);
        pesquisar(janela->Edit2, QStringLiteral("2370"));
        ASSERT_EQ(imprimirSemPerguntas(), QStringLiteral("Cód.: 2370"));
        QLineEdit* campo = edits().at(caso.campo);
        pesquisar(campo, QStringLiteral("qzxw"));
        const size_t antes = impressos();
        {
            ModalAnswerer dialogos;
            dialogos.expect().clickButton(QStringLiteral("OK"));
            imprimir();
            ASSERT_TRUE(dialogos.done());
            EXPECT_EQ(dialogos.shown().at(0).text, QString::fromUtf8(caso.mensagem));
        }
        EXPECT_EQ(impressos(), antes);
        // Once the search is emptied, a code found prints its product.
        limpar(campo);
        pesquisar(janela->Edit2, QStringLiteral("2370"));
        EXPECT_EQ(imprimirSemPerguntas(), QStringLiteral("Cód.: 2370"));
    }
    configurar(QStringLiteral("pesquisaavancadaproduto = false"));
}

// A phone's request prints from this window and puts back what the user had: the code typed prints afterwards,
// a search that found nothing still prints nothing, and the cursor is where the user left it.
TEST_F(LeituraNaJanela, UmPedidoDoCelularDeixaAPesquisaDoUsuario)
{
    configurar(QStringLiteral("etiquetamobile = true"));
    abrirParaImprimir(true);
    janela->Timer1->stop();
    pesquisar(janela->Edit2, QStringLiteral("2370"));
    pedirCelular(7701);
    tickCelular();
    ASSERT_EQ(impressos(), 1u);
    EXPECT_EQ(ultimo(), QStringLiteral("Cód.: 7701"));
    EXPECT_EQ(janela->Edit2->text(), QStringLiteral("2370"));
    ativar();
    EXPECT_EQ(foco(), janela->Edit2);
    EXPECT_EQ(imprimirSemPerguntas(), QStringLiteral("Cód.: 2370"));

    pesquisar(janela->Edit4, QStringLiteral("qzxw"));
    pedirCelular(7701);
    tickCelular();
    ASSERT_EQ(impressos(), 3u);
    ativar();
    EXPECT_EQ(foco(), janela->Edit4);
    EXPECT_EQ(janela->Edit4->cursorPosition(), 4);
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        imprimir();
        ASSERT_TRUE(dialogos.done());
        EXPECT_TRUE(dialogos.shown().at(0).text.startsWith(QStringLiteral("Descrição \"qzxw\"")));
    }
    EXPECT_EQ(impressos(), 3u);
    configurar(QStringLiteral("etiquetamobile = false"));
}

// Answers every question and message of the window as a person at the counter would: Enter (one copy, for the
// copies question) or Esc, by the draw; counts the messages and the questions answered with Esc.
class Balconista : public QObject {
public:
    explicit Balconista(QRandomGenerator& sorte) : m_sorte(sorte) { agendar(); }
    int mensagens = 0;
    int dispensadas = 0;
    QStringList textos;
    void zerar()
    {
        mensagens = dispensadas = 0;
        textos.clear();
    }

private:
    // A timer of its own for each look: one still answering a dialog (the copies' Esc, whose "Cancelar" shows its
    // message) would not fire again while it waits.
    void agendar()
    {
        QTimer::singleShot(5, this, [this] {
            agendar();
            responder();
        });
    }

    void responder()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || m_respondendo.contains(modal))
            return;
        const QPointer<QWidget> aberto(modal);
        m_respondendo << aberto;
        // The dialog has the keyboard, as the window manager gives it to a window that opens.
        QApplication::setActiveWindow(modal);
        const bool enter = m_sorte.bounded(2) == 0;
        const auto tecla = [&](Qt::Key k) {
            for (int i = 0; i < 3 && aberto && aberto->isVisible(); ++i) {
                QWidget* alvo = QApplication::focusWidget();
                QTest::keyClick(alvo && aberto->isAncestorOf(alvo) ? alvo : aberto.data(), k);
            }
            if (aberto && aberto->isVisible()) {
                ADD_FAILURE() << "a janela " << aberto->objectName().toStdString() << " não atendeu a tecla " << k;
                aberto->close();
            }
        };
        if (modal->objectName() == QLatin1String("FQtdEtiqueta") && enter) {
            auto* copias = modal->findChild<QLineEdit*>(QStringLiteral("Edt_QtdEtiqueta"));
            copias->setFocus();
            copias->selectAll();
            QTest::keyClicks(copias, QStringLiteral("1"));
            tecla(Qt::Key_Return);
        } else if (modal->objectName() == QLatin1String("FQtdEtiqueta")) {
            ++dispensadas;
            tecla(Qt::Key_Escape);
        } else if (ModalAnswerer::describe(modal).text == QLatin1String("Cancelado com Sucesso")) {
            tecla(enter ? Qt::Key_Return : Qt::Key_Escape); // what the copies' Esc says: no refusal
        } else {
            ++mensagens;
            textos << ModalAnswerer::describe(modal).text;
            tecla(enter ? Qt::Key_Return : Qt::Key_Escape);
        }
        m_respondendo.removeAll(aberto);
        m_respondendo.removeAll(QPointer<QWidget>());
    }

    QRandomGenerator& m_sorte;
    QList<QPointer<QWidget>> m_respondendo;
};

// The rule itself, over random sequences of what a shop does at the window: scans of known, unknown and
// price-less codes into whatever has the cursor, searches typed in every search edit, Esc and Enter on every
// question, the arrows in the grid, Tab, the order changed, a phone's request. After every step each label
// printed is the product the last search or scan found (none after one that found nothing); "Imprimir" prints
// that product unless its copies question was answered with Esc, and when no product was found, says why.
// ETIQUETA_SEMENTE replays a run.
TEST_F(LeituraNaJanela, CadaEtiquetaEOProdutoDaUltimaPesquisaOuLeitura)
{
    const quint32 semente = qEnvironmentVariableIsSet("ETIQUETA_SEMENTE")
                                ? qEnvironmentVariable("ETIQUETA_SEMENTE").toUInt()
                                : QRandomGenerator::global()->generate();
    std::cout << "semente: ETIQUETA_SEMENTE=" << semente << std::endl;
    SCOPED_TRACE(QStringLiteral("ETIQUETA_SEMENTE=%1").arg(semente).toStdString());
    QRandomGenerator sorte(semente);

    struct Codigo {
        QString barras;
        qint64 produto; // 0: names no product of the list
    };
    QList<Codigo> lidos = {{BarrasOrdemB, 7701},      {BarrasDoisCodigos, 990003}, {QStringLiteral("7890000000031"), 990003},
                           {BarrasDesconhecido, 0},  {QStringLiteral("2000000000015"), 0}, {BarrasSemPreco, 0}};
    {
        db::Query q(conexao.get());
        q.setSql(QStringLiteral("SELECT cb.codigobarra, p.codproduto FROM codigobarra cb JOIN produto p ON "
                                "p.codproduto = cb.codproduto WHERE p.preco > 0 AND p.codproduto < 990000 AND "
                                "cb.codigobarra ~ '^789[0-9]{10}$' ORDER BY p.codproduto LIMIT 4"));
        q.open();
        for (; !q.eof(); q.next())
            lidos.append({q.field(0).asString(), q.field(1).asInteger()});
    }
    ASSERT_EQ(numero(QStringLiteral("SELECT count(*) FROM codigobarra WHERE codigobarra IN ('%1', '2000000000015')")
                         .arg(BarrasDesconhecido)),
              0);
    struct Pesquisa {
        int campo; // in edits()
        QString texto;
        qint64 produto; // 0: finds nothing
    };
    const QList<Pesquisa> pesquisas = {
        {0, QStringLiteral("2370"), 2370},          {0, QStringLiteral("7701"), 7701},
        {0, QStringLiteral("77010"), 77010},        {0, QStringLiteral("237"), 0},
        {0, QStringLiteral("9999991"), 0},          {2, QStringLiteral("teste dois"), 990003},
        {2, QStringLiteral("ordem b codigo"), 7701}, {2, QStringLiteral("item exclusivo"), 990005},
        {2, QStringLiteral("qzxw"), 0},             {3, QStringLiteral("fornecedor exclusivo"), 990005},
        {3, QStringLiteral("qzxw"), 0},             {4, QStringLiteral("marca exclusiva"), 990005},
        {4, QStringLiteral("qzxw"), 0},
    };
    // Each text names one product whether it is searched as the start of the description or within it.
    for (const Pesquisa& p : pesquisas) {
        if (p.campo != 2 || !p.produto)
            continue;
        EXPECT_EQ(numero(QStringLiteral("SELECT count(DISTINCT codproduto) FROM produto WHERE preco > 0 AND "
                                        "descricao ILIKE '%%1%'")
                             .arg(p.texto)),
                  1)
            << p.texto.toStdString();
    }
    const qint64 pedidos[] = {7701, 990003, 2370, 990005};
    // With the description filtered, the list holds only the products whose description contains what
    // "Descrição" holds: a code or a name is searched among those.
    bool filtro = false;
    const auto naDescricaoFiltrada = [&](qint64 produto) {
        const QString texto = janela->Edit4->text();
        return !filtro || texto.isEmpty() ||
               numero(QStringLiteral("SELECT count(*) FROM produto WHERE codproduto = %1 AND "
                                     "position(upper(%2) in upper(descricao)) > 0")
                          .arg(produto)
                          .arg(rtl::quotedStr(texto))) > 0;
    };

    const auto produtoDe = [](const report::RecordedJob& job) {
        return codigoImpresso(job).remove(QStringLiteral("Cód.: ")).toLongLong();
    };
    for (int rodada = 0; rodada < 2; ++rodada) {
        const bool direta = rodada == 0;
        filtro = sorte.bounded(2) == 0;
        SCOPED_TRACE(QStringLiteral("%1, descrição %2")
                         .arg(direta ? QStringLiteral("direta") : QStringLiteral("visualizar"),
                              filtro ? QStringLiteral("filtrada") : QStringLiteral("localizada"))
                         .toStdString());
        configurar(QStringLiteral("pesquisaavancadaproduto = %1, etiquetamobile = true").arg(filtro ? "true" : "false"));
        abrirParaImprimir(false, direta ? ImpressaoDireta : VisualizarImpressao);
        janela->Timer1->stop();
        Balconista balcao(sorte);
        // Where the user starts: a code typed.
        pesquisar(janela->Edit2, QStringLiteral("2370"));
        qint64 esperado = 2370; // 0: nothing may print
        QStringList passos;
        bool celularAntes = false;
        for (int passo = 0; passo < 120 && !HasFatalFailure(); ++passo) {
            balcao.zerar();
            const size_t antes = impressos();
            ativar();
            // A phone's label comes out while the user works: often the user's own "Imprimir" is next.
            const int escolha = celularAntes && sorte.bounded(2) == 0 ? 48 : int(sorte.bounded(100));
            QString descricao;
            bool impressao = false;
            bool celular = false;
            qint64 pedido = 0;
            if (escolha < 28) {
                const Codigo& c = lidos.at(int(sorte.bounded(qsizetype(lidos.size()))));
                auto* lido = qobject_cast<QLineEdit*>(alvo());
                descricao = QStringLiteral("leitura %1 em %2").arg(c.barras, alvo()->objectName());
                ler(c.barras);
                bool outro = false;
                for (size_t j = antes; j < impressos(); ++j)
                    outro = outro || produtoDe(gravador.jobs()[j]) != c.produto;
                // Digits read after what an edit held are that edit's text, which may name nothing: the scan
                // found its product when the window shows it and left no such text behind.
                const bool colado = lido && lido->text().endsWith(c.barras) && lido->text() != c.barras;
                const bool mostrado = !produtos().isEmpty() && codigoAtual() == c.produto && !colado;
                esperado = c.produto && (impressos() > antes || (balcao.mensagens == 0 && mostrado)) && !outro
                               ? c.produto
                               : 0;
            } else if (escolha < 48) {
                const Pesquisa& p = pesquisas.at(int(sorte.bounded(qsizetype(pesquisas.size()))));
                QLineEdit* campo = edits().at(p.campo);
                descricao = QStringLiteral("pesquisa \"%1\" em %2").arg(p.texto, campo->objectName());
                pesquisar(campo, p.texto);
                if (sorte.bounded(2) == 0)
                    QTest::keyClick(alvo(), Qt::Key_Return);
                esperado = p.produto && (p.campo == 2 || naDescricaoFiltrada(p.produto)) ? p.produto : 0;
            } else if (escolha < 68) {
                descricao = QStringLiteral("Imprimir");
                impressao = true;
                imprimir();
            } else if (escolha < 78) {
                descricao = QStringLiteral("setas");
                janela->DBGridC1->setFocus();
                for (int i = int(sorte.bounded(1, 4)); i > 0; --i)
                    QTest::keyClick(janela->DBGridC1, sorte.bounded(2) ? Qt::Key_Down : Qt::Key_Up);
                esperado = produtos().isEmpty() ? 0 : codigoAtual();
            } else if (escolha < 86) {
                const int ordem = int(sorte.bounded(5));
                descricao = QStringLiteral("ordem %1").arg(ordem);
                QTest::mouseClick(janela->RadioGroup1->button(ordem), Qt::LeftButton);
            } else if (escolha < 93) {
                descricao = QStringLiteral("Tab em %1").arg(alvo()->objectName());
                QTest::keyClick(alvo(), Qt::Key_Tab);
            } else {
                celular = true;
                pedido = pedidos[sorte.bounded(qsizetype(std::size(pedidos)))];
                descricao = QStringLiteral("pedido do celular %1").arg(pedido);
                pedirCelular(pedido);
                janela->Timer1Timer();
            }
            celularAntes = celular;
            passos << descricao;
            const QString historico = passos.join(QStringLiteral("\n  "));
            QList<qint64> saidas;
            for (size_t j = antes; j < impressos(); ++j)
                saidas << produtoDe(gravador.jobs()[j]);
            if (celular) {
                ASSERT_EQ(saidas, QList<qint64>{pedido}) << historico.toStdString();
                continue;
            }
            for (const qint64 saiu : saidas)
                ASSERT_EQ(saiu, esperado) << "passos:\n  " << historico.toStdString() << "\nmensagens: "
                                          << balcao.textos.join(QStringLiteral(" | ")).toStdString();
            // A product the last search or scan found prints unless its copies question was answered with Esc:
            // a message in its place refuses it wrongly, as a wrong product would be.
            if (impressao && saidas.isEmpty() && esperado) {
                ASSERT_GT(balcao.dispensadas, 0)
                    << "o produto " << esperado << " não foi impresso; mensagens: "
                    << balcao.textos.join(QStringLiteral(" | ")).toStdString() << "; passos:\n  "
                    << historico.toStdString();
            } else if (impressao && saidas.isEmpty()) {
                ASSERT_TRUE(balcao.mensagens > 0 || balcao.dispensadas > 0)
                    << "nada impresso e nada dito sobre " << (produtos().isEmpty() ? 0 : codigoAtual())
                    << "; passos:\n  " << historico.toStdString();
            }
        }
        configurar(QStringLiteral("pesquisaavancadaproduto = false, etiquetamobile = false"));
    }
}

} // namespace
