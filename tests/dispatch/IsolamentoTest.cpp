// No job changes the next one: on the demo shop, every catalogue model that prints without a dialog or form of
// its own is printed, then jobs that set state on layouts run (a stock run, Black Friday, a job with the copies
// on the layout, a nutrition label that moves its warnings, cancelled dialogs, a preview, and every other model,
// forms cancelled), then every model is printed again in the reverse order: each model's jobs must come out as
// the first time (pages, copies, printer).
#include "dispatch/CatalogoModelos.h"
#include "dispatch/Imprimir.h"
#include "jobs/ImprimirLayout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/RecordingSink.h"
#include "platform/vcl/Forms.h"
#include "shell/AtualizacaoBanco.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ContextoImpressao.h"
#include "shell/runs/ImpressaoEstoque.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/shell/BancoTeste.h"
#include "tests/support/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <optional>

using testsupport::ModalAnswerer;

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

const QString impressora = QStringLiteral("Termica-Caixa");
const QString gondola = L("10cm Largura x 3cm  Altura = 1 Etiqueta");
const QString novaNutri = L("6cm Largura x 9cm Altura = 1 Etiqueta - Nova Nutri");

// Models whose own label changes from one job to the next, and why.
const std::map<QString, const char*> mudamEntreTrabalhos = {};

// Closes every modal dialog that comes up (as Escape would) and remembers that one came: the job of a model
// with a dialog or form of its own then ends without printing.
class FechaDialogos {
public:
    FechaDialogos()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            m_vistos << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                   : w->objectName());
            if (auto* d = qobject_cast<QDialog*>(w))
                d->done(QDialog::Rejected);
            else
                w->close();
        });
        m_timer.start();
    }
    const QStringList& vistos() const { return m_vistos; }

private:
    QTimer m_timer;
    QStringList m_vistos;
};

QString diferenca(const std::vector<report::RecordedJob>& antes, const std::vector<report::RecordedJob>& depois)
{
    if (antes.size() != depois.size())
        return QStringLiteral("%1 trabalhos, depois %2").arg(antes.size()).arg(depois.size());
    for (size_t i = 0; i < antes.size(); ++i) {
        const report::RecordedJob& a = antes[i];
        const report::RecordedJob& b = depois[i];
        if (a.layoutName != b.layoutName || a.kind != b.kind)
            return QStringLiteral("trabalho %1: %2, depois %3").arg(i).arg(a.layoutName, b.layoutName);
        if (a.copies != b.copies)
            return QStringLiteral("%1: %2 cópias, depois %3").arg(a.layoutName).arg(a.copies).arg(b.copies);
        if (a.printerName != b.printerName)
            return QStringLiteral("%1: impressora %2, depois %3").arg(a.layoutName, a.printerName, b.printerName);
        if (!a.report || !b.report || !report::samePages(*a.report, *b.report)) {
            QString objetos;
            for (size_t p = 0; p < std::min(a.pages.size(), b.pages.size()); ++p)
                for (const report::RecordedObject& o : a.pages[p].objects) {
                    const report::RecordedObject* d = b.pages[p].find(o.name);
                    if (!d)
                        objetos += QStringLiteral(" %1 sumiu;").arg(o.name);
                    else if (d->rectMm != o.rectMm || d->text != o.text || d->barcodeData != o.barcodeData ||
                             d->symbology != o.symbology || d->hasPicture != o.hasPicture)
                        objetos += QStringLiteral(" %1 mudou;").arg(o.name);
                }
            return QStringLiteral("%1: as páginas mudaram:%2").arg(a.layoutName, objetos);
        }
    }
    return {};
}

} // namespace

class IsolamentoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        testsupport::ScratchDatabase* banco = layoutsdemo::loja(QStringLiteral("dispatch_isolamento"));
        ASSERT_NE(banco, nullptr);
        produto = layoutsdemo::produtosPorTamanho(*banco).at(13);
        conexao = bancoteste::conectar(*banco);
        // Only this product has stock (2,5: two labels), and nutrition data that moves the saturated-fat and
        // sodium warnings up to the first places.
        conexao->execute(QStringLiteral("UPDATE produto SET quantidade = 0"));
        conexao->execute(QStringLiteral("UPDATE produto SET quantidade = 2.5, tipoalimento = 'Sólidos e semissólidos', "
                                        "valor_gramatura = '60' WHERE codproduto = %1")
                             .arg(produto.codproduto));
        conexao->execute(
            QStringLiteral("DELETE FROM informacoesadicionaisproduto WHERE codproduto = %1").arg(produto.codproduto));
        conexao->execute(QStringLiteral(
            "INSERT INTO informacoesadicionaisproduto (codproduto, quantidadeporporcao, valorenergetico, carboidratos, "
            "proteinas, gordurastotais, gordurassaturadas, gordurastrans, fibraalimentar, sodio, acucarestotais, "
            "acucaresadicionados, valorenergeticoporc, sodioporc) VALUES "
            "(%1, '3', '380', '50', '6', '18', '6', '0', '1,5', '700', '28', '10', 19, 27)")
                             .arg(produto.codproduto));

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
        configurar("selecionarcodigoimpressaoestoque", false);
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

    // The model printed on the product as the print buttons start it, every dialog closed. The jobs it
    // recorded, and the dialogs that came up.
    std::pair<std::vector<report::RecordedJob>, QStringList> imprimirModelo(const QString& modelo,
                                                                             const QString& tipo = ImpressaoDireta)
    {
        configurar("modelo", modelo);
        configurar("modeloetiquetaoferta", modelo);
        configurar("tipoimpressao", tipo);
        janela->ZQuery1->setFiltered(false);
        EXPECT_TRUE(janela->LocalizarProduto(produto.codproduto, produto.codigobarra));
        gravador.clear();
        ContextoImpressao.ModeloImpressao = modelo;
        ContextoImpressao.TipoImpressaoAtual = tipo;
        ContextoImpressao.ImpressoraImpressao = impressora;
        ContextoImpressao.QuantidadeImpressao = 1;
        FechaDialogos fecha;
        try {
            ImprimirEtiqueta(*janela, int(produto.codigobarra.size()));
        } catch (const std::exception& e) {
            return {{}, QStringList{QStringLiteral("erro: ") + QString::fromUtf8(e.what())}};
        }
        configurar("tipoimpressao", ImpressaoDireta);
        return {gravador.jobs(), fecha.vistos()};
    }

    layoutsdemo::Produto produto;
    std::unique_ptr<db::Connection> conexao;
    std::unique_ptr<ContextoAplicacao> contexto;
    std::unique_ptr<TFImprimeEtiqueta> janela;
    report::RecordingSink gravador;
    std::optional<report::ScopedJobRecorder> gravando;
};

TEST_F(IsolamentoTest, NoJobChangesTheNextOneForAnyModelThatPrintsWithoutAForm)
{
    QElapsedTimer relogio;
    relogio.start();
    QStringList modelos;
    for (const EntradaCatalogo& e : CatalogoModelos())
        if (!modelos.contains(e.nome))
            modelos << e.nome;

    // First round: what each model prints; a model that opened a dialog or form is left out of the comparison
    // (its jobs, dialogs closed, still run between the rounds and in the second one).
    std::map<QString, std::vector<report::RecordedJob>> primeira;
    QStringList comDialogo, semImpressao, comErro;
    for (const QString& modelo : modelos) {
        auto [trabalhos, dialogos] = imprimirModelo(modelo);
        if (!dialogos.isEmpty())
            (dialogos.front().startsWith(QStringLiteral("erro: ")) ? comErro : comDialogo) << modelo;
        else if (trabalhos.empty())
            semImpressao << modelo;
        else
            primeira[modelo] = std::move(trabalhos);
    }
    ASSERT_FALSE(primeira.empty());
    EXPECT_TRUE(primeira.count(gondola));

    // Jobs that set state on layouts. A stock run: two shelf labels of the product, one job of 2.
    configurar("modelo", gondola);
    {
        EXPECT_TRUE(janela->LocalizarProduto(produto.codproduto, produto.codigobarra));
        ModalAnswerer dialogos;
        dialogos.leaveToCode(QStringLiteral("ProgressoEstoque"));
        dialogos.expect().clickButton(QStringLiteral("Sim"));
        dialogos.expect().clickButton(QStringLiteral("OK"));
        gravador.clear();
        ImprimirEstoque(*janela);
        ASSERT_TRUE(dialogos.done());
        ASSERT_FALSE(gravador.jobs().empty());
        EXPECT_EQ(gravador.jobs().front().copies, 2);
    }
    // Black Friday with 5 copies typed.
    configurar("impressaounica", false);
    {
        EXPECT_TRUE(janela->LocalizarProduto(produto.codproduto, produto.codigobarra));
        gravador.clear();
        ContextoImpressao.ModeloImpressao = Modelo::BlackFriday();
        ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
        ContextoImpressao.ImpressoraImpressao = impressora;
        ModalAnswerer dialogos;
        dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).typeText(QStringLiteral("5")).clickButton(
            QStringLiteral("OK"));
        dialogos.expect().clickButton(QStringLiteral("Sim"));
        ImprimirEtiqueta(*janela, int(produto.codigobarra.size()));
        ASSERT_TRUE(dialogos.done());
        ASSERT_EQ(gravador.jobs().size(), 1u);
        EXPECT_EQ(gravador.jobs().front().copies, 5);
    }
    // The same poster previewed next: printed from the preview it gives one, not the 5 of the last job.
    {
        gravador.clear();
        ContextoImpressao.TipoImpressaoAtual = VisualizarImpressao;
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("Sim"));
        ImprimirEtiqueta(*janela, int(produto.codigobarra.size()));
        ASSERT_TRUE(dialogos.done());
        ASSERT_EQ(gravador.jobs().size(), 1u);
        EXPECT_EQ(gravador.jobs().front().kind, report::JobKind::Preview);
        EXPECT_EQ(gravador.jobs().front().copies, 1);
        ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
    }
    // The nutrition label whose warnings move up for this product, 3 copies.
    {
        EXPECT_TRUE(janela->LocalizarProduto(produto.codproduto, produto.codigobarra));
        gravador.clear();
        ContextoImpressao.ModeloImpressao = novaNutri;
        ModalAnswerer dialogos;
        dialogos.expect().expectName(QStringLiteral("FInformacoesFabricante")).clickButton(QStringLiteral("Imprimir"));
        dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).typeText(QStringLiteral("3")).clickButton(
            QStringLiteral("OK"));
        ImprimirEtiqueta(*janela, int(produto.codigobarra.size()));
        ASSERT_TRUE(dialogos.done());
        ASSERT_EQ(gravador.jobs().size(), 1u);
    }
    configurar("impressaounica", true);
    // A form's job with the copies on the layout.
    {
        gravador.clear();
        OpcoesImprimirLayout opcoes = OpcoesDoContexto(OrigemCopias::Dados);
        opcoes.copiasDados = 4;
        opcoes.modoCopias = ModoCopias::CopiasDoLayout;
        ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
        ImprimirLayout(report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxREAN13Gondola")), opcoes);
        ASSERT_EQ(gravador.jobs().size(), 1u);
        EXPECT_EQ(gravador.jobs().front().copies, 4);
    }
    // A preview, and every model with a dialog or form of its own, the dialogs closed.
    imprimirModelo(gondola, VisualizarImpressao);
    for (const QString& modelo : comDialogo)
        imprimirModelo(modelo);

    // Second round, in the reverse order: each model after other neighbours than the first time.
    QStringList diferentes;
    for (auto it = modelos.crbegin(); it != modelos.crend(); ++it) {
        const auto antes = primeira.find(*it);
        if (antes == primeira.end())
            continue;
        auto [depois, dialogos] = imprimirModelo(*it);
        if (mudamEntreTrabalhos.count(*it))
            continue;
        const QString d = dialogos.isEmpty() ? diferenca(antes->second, depois)
                                             : QStringLiteral("diálogo %1").arg(dialogos.join(u','));
        if (!d.isEmpty())
            diferentes << *it + QStringLiteral(" -> ") + d;
    }
    EXPECT_TRUE(diferentes.isEmpty()) << diferentes.join(u'\n').toStdString();

    std::cout << "modelos comparados: " << primeira.size() << ", com diálogo ou formulário: " << comDialogo.size()
              << ", sem impressão: " << semImpressao.size() << ", com erro: " << comErro.size() << " ("
              << comErro.join(QStringLiteral("; ")).toStdString() << "), " << relogio.elapsed() << " ms\n";
}
