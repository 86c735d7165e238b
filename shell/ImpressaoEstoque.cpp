#include "shell/ImpressaoEstoque.h"

#include "dispatch/rules/EscolhaLayout.h"
#include "dispatch/rules/TresPorLinha.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Query.h"
#include "platform/report/Barcode.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutObject.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/ReportError.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/EtiquetaLeiPrecificacao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFConfiguracao.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <algorithm>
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

struct SemEtiqueta {
    qint64 codproduto = 0;
    QString descricao;
    QString motivo;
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
            m_produtos.refresh();
            if (m_codigo && !m_janela.LocalizarProduto(*m_codigo, m_barra))
                m_produtos.first();
        } catch (...) {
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

// Labels the stock rows give, as the run prints them (each row's count within the copies limit).
qint64 etiquetasSemIntervalo(db::Query& estoque)
{
    qint64 total = 0;
    const int coluna = estoque.fieldByName(QStringLiteral("quantidade")).column();
    for (int i = 0, n = estoque.recordCount(); i < n; ++i)
        total += copiasDaLinha(etiquetasDoEstoque(estoque.valueAt(i, coluna)));
    return total;
}

// Asks for the range when the settings want one. False when the run must stop (a typed text that is not a
// code, or "Não" to going on without a range). Going on without one prints every product's stock: the
// question says how many labels that is, and Enter answers "Não".
bool perguntarIntervalo(std::optional<std::pair<int, int>>& intervalo, db::Query& estoque)
{
    const QString prompt = QStringLiteral("Código Produto: ");
    try {
        const QString inicial = vcl::inputBox(QStringLiteral("Informe o código inicial"), prompt, QString());
        if (!inicial.isEmpty())
            rtl::strToInt(inicial); // a wrong code is told as soon as it is typed
        const QString final_ = vcl::inputBox(QStringLiteral("Informe o código final"), prompt, QString());
        intervalo = IntervaloCodigosEstoque(inicial, final_);
    } catch (const rtl::ConvertError& e) {
        vcl::showMessage(e.message());
        return false;
    }
    if (intervalo)
        return true;
    const qint64 etiquetas = etiquetasSemIntervalo(estoque);
    const QString pergunta = QStringLiteral("Nenhum Intervalo Selecionado. O estoque de todos os produtos dá %1 %2. "
                                            "Deseja Continuar a Impressão?")
                                 .arg(rtl::formatFloat(QStringLiteral("#,##0"), double(etiquetas)),
                                      etiquetas == 1 ? QStringLiteral("etiqueta") : QStringLiteral("etiquetas"));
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

void avisarSemEtiqueta(const std::vector<SemEtiqueta>& lista)
{
    if (lista.empty())
        return;
    QStringList linhas;
    for (size_t i = 0; i < lista.size() && i < size_t(MaximoNomeados); ++i)
        linhas << QStringLiteral("%1 - %2: %3").arg(lista[i].codproduto).arg(lista[i].descricao, lista[i].motivo);
    if (lista.size() > size_t(MaximoNomeados))
        linhas << QStringLiteral("... e mais %1 produto(s).").arg(lista.size() - size_t(MaximoNomeados));
    vcl::showMessage(QStringLiteral("Estes produtos ficaram sem etiqueta:\n") + linhas.join(u'\n'));
}

// Finds the stock row's product and barcode in the list (the list holds one row per barcode).
bool localizarLinhaEstoque(db::Query& produtos, qint64 codproduto, const QString& codigobarra)
{
    if (codigobarra.isEmpty())
        return produtos.locate(QStringLiteral("codproduto"), codproduto);
    return produtos.locate(QStringLiteral("codproduto;codigobarra"), {codproduto, codigobarra});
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

void etiquetaPorEtiqueta(TFImprimeEtiqueta& janela, std::vector<SemEtiqueta>& semEtiqueta)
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
        const qint64 codproduto = estoque.fieldByName(QStringLiteral("codproduto")).asInteger();
        const QString descricao = estoque.fieldByName(QStringLiteral("descricao")).asString();
        const QString codigobarra = estoque.fieldByName(QStringLiteral("codigobarra")).asString();
        if (!localizarLinhaEstoque(produtos, codproduto, codigobarra)) {
            semEtiqueta.push_back({codproduto, descricao, QStringLiteral("fora da lista de produtos")});
            continue;
        }
        // The barcode the layouts read beside the product row is the stock row's own.
        c.TamanhoCodigoBarras = int(codigobarra.size());
        const std::optional<LayoutEstoque> escolha = LayoutEtiquetaEstoque(c.ModeloImpressao, c.TamanhoCodigoBarras);
        if (!escolha) {
            semEtiqueta.push_back({codproduto, descricao, motivoSemLayout(c.TamanhoCodigoBarras)});
            continue;
        }
        report::Layout& R = report::layout(escolha->dono, escolha->nome);
        codigoDaLinha.clearRows();
        codigoDaLinha.addRow({codigobarra, codproduto});
        if (!vinculados.contains(&R)) {
            vinculos.vincular(R, codigoDaLinha);
            vinculados.insert(&R);
        }
        if (escolha->lei) {
            PrepararEtiquetaLeiPrecificacao(janela, R);
            if (report::LayoutObject* barras = R.findObject(QStringLiteral("BarCode1")))
                barras->setSymbology(report::symbologyForLength(c.TamanhoCodigoBarras));
        }
        if (escolha->TipoPreco)
            R.setVariable(QStringLiteral("TipoPreco"), *escolha->TipoPreco);

        // The product's labels are one job of that many copies (one preview to look at, not one per unit;
        // printed from there, it gives that many).
        const int copias = copiasDaLinha(etiquetas);
        R.printOptions().printerName = c.ImpressoraImpressao;
        try {
            if (direta) {
                R.printOptions().showDialog = false;
                R.printCopies(copias);
            } else {
                R.printOptions().showDialog = true;
                R.printOptions().copies = copias;
                R.showPreview();
            }
        } catch (const report::BarcodeError& e) {
            // That product's labels are not sent; the run goes on and names it at the end.
            semEtiqueta.push_back({codproduto, descricao, motivoCodigoInvalido(e)});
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
    q->open();
    return q;
}

void tresPorLinha(TFImprimeEtiqueta& janela, const LayoutEstoque& layout, std::vector<SemEtiqueta>& semEtiqueta)
{
    TContextoImpressao& c = ContextoImpressao;
    db::Query& produtos = *janela.ZQuery1;
    // Each product once (the list has one row per barcode; a slot shows the product), in code order.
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
            semEtiqueta.push_back(
                {codproduto, produtos.fieldByName(QStringLiteral("descricao")).asString(), motivoSemLayout(0)});
            continue;
        }
        fila.push_back({codproduto, etiquetas});
    }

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
    for (const LinhaTresEtiquetas& linha : EmpacotarTresPorLinha(fila)) {
        for (int k = 0; k < 3; ++k) {
            const std::optional<qint64> produto = linha.posicoes[size_t(k)];
            const int indice = produto ? linhaDoProduto.value(*produto, -1) : -1;
            posicoes[size_t(k)]->mostrar(indice);
            // Each position's barcode in the symbology its code fits.
            if (report::LayoutObject* barras = R.findObject(QStringLiteral("BarCode%1").arg(k + 1))) {
                const int tamanho = indice >= 0 ? int(vagas->valueAt(indice, colunaBarras).toString().size()) : 13;
                barras->setSymbology(report::symbologyForLength(tamanho));
            }
        }
        R.printOptions().showDialog = false;
        R.printOptions().printerName = c.ImpressoraImpressao;
        try {
            R.printCopies(copiasDaLinha(linha.copias));
        } catch (const report::BarcodeError& e) {
            // The row is not sent: each product on it is named at the end.
            for (const std::optional<qint64>& produto : linha.posicoes) {
                const int indice = produto ? linhaDoProduto.value(*produto, -1) : -1;
                if (indice >= 0)
                    semEtiqueta.push_back(
                        {*produto, vagas->valueAt(indice, colunaDescricao).toString(), motivoCodigoInvalido(e)});
            }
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
        produtos.refresh();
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
    estoque.open();

    std::optional<std::pair<int, int>> intervalo;
    if (ConfiguracaoLigada(QStringLiteral("selecionarcodigoimpressaoestoque")) &&
        !perguntarIntervalo(intervalo, estoque))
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
    c.TipoImpressaoAtual = ConfiguracaoTexto(QStringLiteral("tipoimpressao"));
    c.ModeloImpressao = ConfiguracaoTexto(QStringLiteral("modelo"));
    c.ImpressoraImpressao = ConfiguracaoTexto(QStringLiteral("selecaoimpressora"));
    const ExecucaoEstoque execucao = ExecucaoDoModeloEstoque(c.ModeloImpressao, c.TipoImpressaoAtual);
    if (execucao == ExecucaoEstoque::Recusada) {
        recusarModelo(janela, c.ModeloImpressao);
        return;
    }

    std::vector<SemEtiqueta> semEtiqueta;
    {
        ListaGuardada guardada(janela);
        produtos.setFiltered(false);
        produtos.setFilter(intervalo ? filtroIntervalo(*intervalo) : QString());
        produtos.setFiltered(intervalo.has_value());
        produtos.setIndexFieldNames(QStringLiteral("codproduto"));
        produtos.first();
        if (execucao == ExecucaoEstoque::TresPorLinha)
            tresPorLinha(janela, *LayoutTresPorLinhaEstoque(c.ModeloImpressao), semEtiqueta);
        else
            etiquetaPorEtiqueta(janela, semEtiqueta);
    }
    avisarSemEtiqueta(semEtiqueta);
}
