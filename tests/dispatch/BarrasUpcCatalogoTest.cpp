// A product whose registered barcode is a UPC-A (12 digits), printed through the dispatcher on every model of the
// catalogue, every prompt confirmed as it comes: each barcode a model prints with the product's code reads back,
// with zbar, as that code (an EAN-13 reading with a 0 in front is the same symbol), never as another number.
#include "dispatch/CatalogoModelos.h"
#include "dispatch/Imprimir.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/RecordingSink.h"
#include "platform/vcl/Forms.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/shell/BancoTeste.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <iostream>
#include <optional>

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

const QString impressora = QStringLiteral("Termica-Caixa");

// Confirms every modal dialog that comes up (a prompt's OK, a picker as it opens), as a hurried user would; one
// that keeps coming back is closed.
class ConfirmaDialogos {
public:
    ConfirmaDialogos()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            auto* d = qobject_cast<QDialog*>(w);
            if (!d || ++m_vistos > 12) {
                d ? d->done(QDialog::Rejected) : void(w->close());
                return;
            }
            // The dialog's own confirming button, so what it hands back is set as on a click.
            for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) {
                const QString texto = b->text().remove(u'&').trimmed();
                if (b->isVisible() && b->isEnabled() &&
                    QStringList{QStringLiteral("OK"), QStringLiteral("Ok"), QStringLiteral("Imprimir"),
                                QStringLiteral("Confirmar"), QStringLiteral("Sim")}
                        .contains(texto)) {
                    // Queued: a dialog the click opens runs its own loop, where this timer must go on.
                    QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
                    return;
                }
            }
            d->done(QDialog::Accepted);
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    int m_vistos = 0;
};

// The numbers zbar reads as EAN or UPC symbols.
QStringList numerosEan(const QStringList& leituras)
{
    QStringList numeros;
    for (const QString& l : leituras)
        if (l.startsWith(QLatin1String("EAN-")) || l.startsWith(QLatin1String("UPC-")))
            numeros << l.section(u':', 1);
    return numeros;
}

} // namespace

class BarrasUpcCatalogoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        testsupport::ScratchDatabase* banco = layoutsdemo::loja(QStringLiteral("dispatch_barras_upc"));
        ASSERT_NE(banco, nullptr);
        produto = layoutsdemo::produtosPorTamanho(*banco).at(12);
        ASSERT_EQ(produto.codigobarra.size(), 12);
        conexao = bancoteste::conectar(*banco);
        conexao->execute(QStringLiteral("UPDATE produto SET quantidade = 0"));
        conexao->execute(QStringLiteral("UPDATE produto SET quantidade = 1 WHERE codproduto = %1").arg(produto.codproduto));

        ContextoImpressao = {};
        contexto = std::make_unique<ContextoAplicacao>();
        contexto->ZConnection1.setSettings(bancoteste::configuracoes(*banco));
        contexto->ZConnection1.open();
        AbrirConfiguracaoEtiqueta(contexto->tabimprimeetiqueta);
        contexto->definirConectado(true);
        janela = std::make_unique<TFImprimeEtiqueta>(contexto.get());
        vcl::bindFormVariable(FImprimeEtiqueta, janela.get());
        janela->AbrirListaProdutos();
        gravando.emplace(&gravador);
        configurar("tipoimpressao", ImpressaoDireta);
        configurar("selecaoimpressora", impressora);
        configurar("tipoimpressaooferta", ImpressaoDireta);
        configurar("selecaoimpressoraoferta", impressora);
        configurar("impressaounica", true);
        configurar("exibirconfiguracoesantesdeimprimir", false);
    }
    void TearDown() override
    {
        gravando.reset();
        janela.reset();
        contexto.reset();
        conexao.reset();
        ContextoImpressao = {};
    }

    void configurar(const char* coluna, const QVariant& valor)
    {
        db::Table& t = contexto->tabimprimeetiqueta;
        t.edit();
        t.fieldByName(L(coluna)).setValue(valor);
        t.post();
        t.applyUpdates();
    }

    // The model printed on the product as the print buttons start it, every prompt confirmed.
    std::vector<report::RecordedJob> imprimirModelo(const QString& modelo)
    {
        configurar("modelo", modelo);
        configurar("modeloetiquetaoferta", modelo);
        janela->ZQuery1->setFiltered(false);
        EXPECT_TRUE(janela->LocalizarProduto(produto.codproduto, produto.codigobarra));
        gravador.clear();
        ContextoImpressao.ModeloImpressao = modelo;
        ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
        ContextoImpressao.ImpressoraImpressao = impressora;
        ContextoImpressao.QuantidadeImpressao = 1;
        ConfirmaDialogos confirma;
        const report::ScopedPrintQuestion sim([](const QString&) { return true; }); // a logo label without one
        try {
            ImprimirEtiqueta(*janela, int(produto.codigobarra.size()));
        } catch (const std::exception&) {
            return {};
        }
        return gravador.jobs();
    }

    layoutsdemo::Produto produto;
    std::unique_ptr<db::Connection> conexao;
    std::unique_ptr<ContextoAplicacao> contexto;
    std::unique_ptr<TFImprimeEtiqueta> janela;
    report::RecordingSink gravador;
    std::optional<report::ScopedJobRecorder> gravando;
};

TEST_F(BarrasUpcCatalogoTest, EveryModelPrintsAUpcAProductsBarcodeAsItsOwnCode)
{
    QStringList modelos;
    for (const EntradaCatalogo& e : CatalogoModelos())
        if (!modelos.contains(e.nome))
            modelos << e.nome;
    const QString codigo = produto.codigobarra;

    QStringList comOCodigo, errados;
    for (const QString& modelo : modelos) {
        for (const report::RecordedJob& job : imprimirModelo(modelo)) {
            if (!job.report)
                continue;
            for (const report::PreparedPage& pagina : job.report->pages) {
                // The barcodes of the page that carry the product's code, and that a 300 dpi printer draws.
                const std::vector<int> modulos = report::PageRenderer::barcodeModules(pagina, 300 / 25.4);
                bool temCodigo = false;
                for (size_t i = 0; i < pagina.items.size(); ++i)
                    temCodigo = temCodigo || (pagina.items[i].kind == report::ObjectKind::Barcode &&
                                              pagina.items[i].barcode && modulos[i] > 0 &&
                                              pagina.items[i].barcodeData.contains(codigo));
                if (!temCodigo)
                    continue;
                const QStringList lidos = reporttest::decode(report::PageRenderer::toImage(pagina, 300));
                const QString onde = modelo + QStringLiteral(" (") + job.layoutName + QStringLiteral("): ");
                // Read as itself (a GS1 code holds it in its GTIN).
                if (lidos.filter(codigo).isEmpty())
                    errados << onde + QStringLiteral("não lido: ") + lidos.join(u'|');
                for (const QString& numero : numerosEan(lidos))
                    if (numero != codigo && numero != u'0' + codigo)
                        errados << onde + QStringLiteral("lido como outro número: ") + numero;
                if (!comOCodigo.contains(modelo))
                    comOCodigo << modelo;
            }
        }
    }
    EXPECT_TRUE(errados.isEmpty()) << errados.join(u'\n').toStdString();
    // Models whose layout keeps an EAN-13 field for any code are among those checked (a packing-date model,
    // whose data dialog wants a date typed, prints nothing here).
    for (const char* modelo : {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 18", "4cm Largura x 4cm Altura = 1 Etiqueta MOD 19",
                               "5cm Largura x 3cm Altura = 1 Etiquetas"})
        EXPECT_TRUE(comOCodigo.contains(L(modelo))) << modelo;
    std::cout << "modelos com o código do produto: " << comOCodigo.size() << " de " << modelos.size() << "\n";
}
