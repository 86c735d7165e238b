/*
 * Implements the main window's side and pop-up commands: barcode generation for one or all
 * products, copying a supplier's external code into the alternate code, free-text, renamed,
 * reduced and three-per-row 3x2 labels, and logging of exceptions that escape handlers.
 * LigarComandosLaterais creates the pop-up actions and connects them, and the buttons, to window
 * handlers that only forward to the free functions here. Those functions read the highlighted
 * product from janela.ZQuery1 and settings through ConfiguracaoTexto and ConfiguracaoLigada.
 * Before handing a layout to ImprimirLayout, they fill the shared ContextoImpressao. Each print
 * command holds a TrabalhoImpressao for its whole run.
 */
#include "shell/ComandosLaterais.h"

#include "Compartilhados/ORM/Controller/CodigoBarra.h"
#include "controls/FuncoesUteis.h"
#include "dispatch/BotoesImpressao.h"
#include "dispatch/PassoImpressao.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "jobs/ImprimirLayout.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportError.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ConsultasJanelaPrincipal.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TDMGeralEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"
#include "shell/update/uAtualizacaoAPI.h"
#include "ui_TFImprimeEtiqueta.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcComandosLaterais, "etiqueta.comandoslaterais")

namespace {

// The warning shown when QuantidadeDigitada rejects what was typed, shared by the renamed-label
// and 3x2 commands.
const QString avisoQuantidade = QStringLiteral("Informe a Quantidade Corretamente!");

report::Layout& layoutJanela(const QString& nome)
{
    // Layouts owned by the main window are looked up in the report registry under its class name.
    return report::layout(QStringLiteral("TFImprimeEtiqueta"), nome);
}

bool perguntaSimNao(const QString& texto)
{
    return vcl::messageBox(texto, QStringLiteral("Confirmar"), vcl::MB_YESNO | vcl::MB_ICONQUESTION) == vcl::IDYES;
}

// Reads the product list again in its place, waiting for the product table only as long as the list's other
// reads do: a table held by another operation is said within seconds.
void releProdutos(TFImprimeEtiqueta& janela)
{
    LerListaProdutos(janela.ZConnection1, [&janela] { janela.ZQuery1->refresh(); });
}

bool temProdutoAtual(const TFImprimeEtiqueta& janela)
{
    // A closed or empty list means there is no product to act on; the product commands return
    // silently in that case.
    return janela.ZQuery1->isActive() && !janela.ZQuery1->isEmpty();
}

// The description of the product the main window shows: what a job of that product is named by.
QString descricaoAtual(const TFImprimeEtiqueta& janela)
{
    return janela.ZQuery1->fieldByName(QStringLiteral("descricao")).asString();
}

QAction* acaoDoMenu(TFImprimeEtiqueta& janela, const char* nome, const char* texto)
{
    // The action's parent is the pop-up menu, which frees it; the object name lets it be found
    // like a designed action.
    auto* acao = new QAction(QString::fromUtf8(texto), janela.PopupMenu1);
    acao->setObjectName(QLatin1String(nome));
    janela.PopupMenu1->addAction(acao);
    return acao;
}

} // namespace

void GerarCodigoDeTodosOsProdutos(TFImprimeEtiqueta& janela)
{
    db::Query& produtos = *janela.ZQuery1;
    // The filter is undone on both the success and the failure path, so the grid shows every
    // product again afterwards.
    const auto desfazerFiltro = [&produtos] {
        produtos.setFiltered(false);
        produtos.setFilter(QString());
    };
    try {
        // The list is ordered by product code, reread, and then narrowed to the products still
        // without a barcode before the walk starts at the first of them.
        produtos.setIndexFieldNames(QStringLiteral("codproduto"));
        releProdutos(janela);
        produtos.setFilter(QStringLiteral("codigobarra is null"));
        produtos.setFiltered(true);
        produtos.first();
        while (!produtos.eof()) {
            // A code some product already has is reported by its own alert; the next product follows.
            GerarCodigoBarra(qint32(produtos.fieldByName(QStringLiteral("codproduto")).asInteger()));
            // This runs on the row just coded, since the helper reads the same query's current
            // row.
            CopiarCodigoExternoParaAlternativo(janela);
            produtos.next();
        }
    } catch (...) {
        // On any failure, the filter is lifted and the list reread before the original exception
        // is rethrown unchanged.
        desfazerFiltro();
        try {
            releProdutos(janela);
        } catch (...) {
            // the first failure is the one the user needs to see
        }
        throw;
    }
    desfazerFiltro();
    // The final reread makes the grid show the codes just generated.
    releProdutos(janela);
}

TDMGeralEtiqueta& ModuloGeralEtiqueta(TFImprimeEtiqueta& janela)
{
    // The module is created once, on the window's connection and owned by the window, then reused
    // through the global variable.
    if (!DMGeralEtiqueta)
        vcl::bindFormVariable(DMGeralEtiqueta, new TDMGeralEtiqueta(&janela.ZConnection1, &janela));
    return *DMGeralEtiqueta;
}

void LigarComandosLaterais(TFImprimeEtiqueta& janela)
{
    // These three pop-up entries are made in code rather than in the designed form, then wired
    // like the designed buttons below.
    janela.EtiquetaAvulsa1 = acaoDoMenu(janela, "EtiquetaAvulsa1", "Etiqueta Avulsa Mudando Nome");
    janela.ZeroAucar1 = acaoDoMenu(janela, "ZeroAucar1", "Texto Livre");
    janela.EtiquetaReduzida1 = acaoDoMenu(janela, "EtiquetaReduzida1", "Etiqueta Reduzida");
    QObject::connect(janela.EtiquetaAvulsa1, &QAction::triggered, &janela, &TFImprimeEtiqueta::EtiquetaAvulsa1Click);
    QObject::connect(janela.ZeroAucar1, &QAction::triggered, &janela, &TFImprimeEtiqueta::ZeroAucar1Click);
    QObject::connect(janela.EtiquetaReduzida1, &QAction::triggered, &janela,
                     &TFImprimeEtiqueta::EtiquetaReduzida1Click);
    QObject::connect(janela.ui->DownloadAtualizador1, &QAction::triggered, &janela,
                     &TFImprimeEtiqueta::DownloadAtualizador1Click);
    QObject::connect(janela.ui->Btn_GerarCod, &QAbstractButton::clicked, &janela,
                     &TFImprimeEtiqueta::Btn_GerarCodClick);
    QObject::connect(janela.ui->BitBtn12, &QAbstractButton::clicked, &janela, &TFImprimeEtiqueta::BitBtn12Click);
    QObject::connect(janela.ui->Button1, &QAbstractButton::clicked, &janela, &TFImprimeEtiqueta::Button1Click);

    // Exceptions that escape a handler are logged, then shown as before (by the hook in place, if any).
    // The link outlives the window harmlessly: it only passes the message on once the window is gone.
    QPointer<TFImprimeEtiqueta> alvo(&janela);
    // The new hook must call the one it replaces, which is only known once setExceptionHook
    // returns, so a shared cell captured by the lambda is filled afterwards.
    auto anterior = std::make_shared<vcl::ExceptionHook>();
    *anterior = vcl::setExceptionHook([alvo, anterior](const QString& mensagem) {
        // The QPointer becomes null once the window is destroyed, so logging stops but the message
        // is still passed on.
        if (alvo)
            alvo->ApplicationEvents1Exception(alvo, mensagem);
        if (*anterior)
            (*anterior)(mensagem);
        else
            vcl::showException(mensagem);
    });
}

// ---- "Gerar Código" ----------------------------------------------------------------------------------------

void GerarCodigoBarras(TFImprimeEtiqueta& janela)
{
    if (!temProdutoAtual(janela))
        return;
    // The mobile queue leaves the product list alone while the codes are made.
    TrabalhoImpressao trabalho;
    bool ok = false;
    // The setting chooses the mode: 0 codes the highlighted product, 1 codes all products after a
    // confirmation. Text that is not a number, or any other number such as 2, does nothing.
    const int modo = ConfiguracaoTexto(QStringLiteral("codbarraauto")).toInt(&ok);
    if (!ok)
        return;
    db::Query& produtos = *janela.ZQuery1;
    if (modo == 0) {
        // The code is made for the highlighted product: not one a search that found nothing left there.
        if (!ConferirCodigoDigitado(janela))
            return;
        const qint32 codigo = qint32(produtos.fieldByName(QStringLiteral("codproduto")).asInteger());
        // When GerarCodigoBarra reports failure, the command stops without the success message or
        // a reread.
        if (!GerarCodigoBarra(codigo))
            return;
        vcl::showMessage(QStringLiteral("Código gerado com sucesso!"));
        releProdutos(janela);
        // first() followed by locate() puts the cursor back on the product just coded, so the copy
        // below acts on it.
        produtos.first();
        produtos.locate(QStringLiteral("codproduto"), codigo);
        CopiarCodigoExternoParaAlternativo(janela);
    } else if (modo == 1) {
        if (perguntaSimNao(QStringLiteral("Você deseja gerar o código de barras de todos os produtos?")))
            GerarCodigoDeTodosOsProdutos(janela);
    }
}

void CopiarCodigoExternoParaAlternativo(TFImprimeEtiqueta& janela)
{
    // This only runs when the setting is on and a product is highlighted; otherwise nothing is
    // read or written.
    if (!ConfiguracaoLigada(QStringLiteral("atualizacodaltacomcodexternoproduto")) || !temProdutoAtual(janela))
        return;
    const db::Query& produtos = *janela.ZQuery1;
    // The values are kept as QVariant, so a NULL supplier reaches the parameters as NULL.
    const QVariant codproduto = produtos.fieldByName(QStringLiteral("codproduto")).value();
    const QVariant codfornecedor = produtos.fieldByName(QStringLiteral("codfornecedor")).value();

    TDMGeralEtiqueta& dm = ModuloGeralEtiqueta(janela);
    db::Query& lista = *dm.QListaCodigoExternoProduto;
    // The query is closed before its parameters change, so open() runs with the new product and
    // supplier.
    lista.close();
    lista.paramByName(QStringLiteral("codproduto")).setValue(codproduto);
    lista.paramByName(QStringLiteral("codfornecedor")).setValue(codfornecedor);
    lista.open();
    if (lista.isEmpty())
        return;
    // Only the first row's code is used, with every space removed: " 789 12 3" becomes "78912 3"
    // minus its spaces, that is "789123".
    QString codigo = lista.fieldByName(QStringLiteral("codigoexterno")).asString();
    codigo.remove(QLatin1Char(' '));

    db::Query& atualiza = *dm.QAtualizaCodAltAComCodExterno;
    atualiza.paramByName(QStringLiteral("codigoexterno")).setText(codigo);
    atualiza.paramByName(QStringLiteral("codproduto")).setValue(codproduto);
    atualiza.paramByName(QStringLiteral("codfornecedor")).setValue(codfornecedor);
    // Only the update runs here; the grid shows the new alternate code after the list's next read.
    atualiza.execSql();
}

// ---- Pop-up commands of the grid ---------------------------------------------------------------------------

void ImprimirTextoLivre(TFImprimeEtiqueta&)
{
    TrabalhoImpressao trabalho;
    QString texto;
    // Only Cancel stops the command; an empty text still goes to the preview.
    if (!vcl::inputQuery(QStringLiteral("Informe o texto"), QStringLiteral("Atenção"), texto))
        return;
    report::Layout& R = layoutJanela(QStringLiteral("frxTextoLivre"));
    R.setVariable(QStringLiteral("texto"), texto);
    const report::ScopedJobTitle titulo(QStringLiteral("Texto Livre"));
    // The user prints from the preview; its print dialog offers the label printer of the settings.
    R.printOptions().showDialog = true;
    // The preview's print dialog starts on the label printer named in the settings.
    R.printOptions().printerName = ConfiguracaoTexto(QStringLiteral("selecaoimpressora"));
    R.showPreview();
}

void ImprimirAvulsaMudandoNome(TFImprimeEtiqueta& janela)
{
    if (!temProdutoAtual(janela))
        return;
    TrabalhoImpressao trabalho;
    TContextoImpressao& c = ContextoImpressao;
    // The stored print mode is matched first; when it matches none, the command ends before any
    // question.
    const std::optional<QString> tipo = TipoImpressaoValido(janela, ConfiguracaoTexto(QStringLiteral("tipoimpressao")));
    if (!tipo)
        return;
    c.TipoImpressaoAtual = *tipo;
    c.ImpressoraImpressao = ConfiguracaoTexto(QStringLiteral("selecaoimpressora"));
    QString descricao = janela.ZQuery1->fieldByName(QStringLiteral("descricao")).asString();
    // The question starts with the current description; Cancel prints nothing.
    if (!vcl::inputQuery(QStringLiteral("Nova Descrição"), QStringLiteral("Altere a Descrição Desejada:"), descricao))
        return;

    // A number of copies is decided only for direct printing; in preview it stays 0.
    int copias = 0;
    if (c.TipoImpressaoAtual == ImpressaoDireta) {
        if (janela.mobile) {
            // For a mobile request, the copies come from the request itself, not from a question.
            copias = CopiasPedidoMobile(janela);
        } else if (ConfiguracaoLigada(QStringLiteral("impressaounica"))) {
            copias = 1;
        } else {
            QString texto;
            if (!vcl::inputQuery(QStringLiteral("Quantidade de Etiquetas"),
                                 QStringLiteral("Digite a Quantidade de Etiquetas Desejada:"), texto))
                return;
            const std::optional<int> quantidade = QuantidadeDigitada(texto);
            if (!quantidade) {
                vcl::showMessage(avisoQuantidade);
                return;
            }
            copias = *quantidade;
        }
    }

    OpcoesImprimirLayout opcoes;
    opcoes.origem = OrigemConfiguracao::Contexto; // the mode as matched above
    opcoes.testeModo = TesteModo::DiretaOuVisualiza;
    opcoes.dialogoNaVisualizacao = true;
    opcoes.origemCopias = OrigemCopias::Dados;
    opcoes.copiasDados = copias;
    // The lambda captures descricao by reference, which holds because ImprimirLayout runs before
    // this function returns.
    opcoes.preencher = [&descricao](report::Layout& R) { R.setVariable(QStringLiteral("descricao"), descricao); };
    opcoes.limparPesquisa = true;
    const report::ScopedJobTitle titulo(report::jobTitle(QStringLiteral("Etiqueta Avulsa"), descricao));
    ImprimirLayout(layoutJanela(QStringLiteral("frxAvulsaGondola")), opcoes);
}

void ImprimirEtiquetaReduzida(TFImprimeEtiqueta& janela)
{
    if (!temProdutoAtual(janela))
        return;
    TrabalhoImpressao trabalho;
    const std::optional<QString> tipo = TipoImpressaoValido(janela, ConfiguracaoTexto(QStringLiteral("tipoimpressao")));
    if (!tipo)
        return;
    TContextoImpressao& c = ContextoImpressao;
    OpcoesImprimirLayout opcoes;
    // The settings' mode as it was matched: a mode stored in other letter case prints as that mode.
    c.TipoImpressaoAtual = *tipo;
    c.ImpressoraImpressao = ConfiguracaoTexto(QStringLiteral("selecaoimpressora"));
    opcoes.origem = OrigemConfiguracao::Contexto;
    opcoes.testeModo = TesteModo::DiretaOuVisualiza;
    opcoes.dialogoNaVisualizacao = true;
    opcoes.origemCopias = OrigemCopias::DialogoSalvoUnica;
    // The search edits are cleared after each printed label; a preview leaves them.
    opcoes.limparPesquisa = *tipo == ImpressaoDireta;
    const report::ScopedJobTitle titulo(report::jobTitle(QStringLiteral("Etiqueta Reduzida"), descricaoAtual(janela)));
    ImprimirLayout(layoutJanela(QStringLiteral("frxREtiquetaGondolaReduzida")), opcoes);
}

// ---- "Imp. 02" ---------------------------------------------------------------------------------------------

void ImprimirTresEtiquetas3x2(TFImprimeEtiqueta& janela)
{
    if (!temProdutoAtual(janela))
        return;
    TrabalhoImpressao trabalho;
    // What would keep the labels from printing is said before the user answers anything.
    const std::optional<QString> tipo = TipoImpressaoValido(janela, ConfiguracaoTexto(QStringLiteral("tipoimpressao")));
    if (!tipo)
        return;
    const bool visualizar = *tipo == VisualizarImpressao;
    const QString impressora = ConfiguracaoTexto(QStringLiteral("impressoraetiqueta3carreiras"));
    // In direct mode, an empty printer setting ends the command. requirePrinter is called only so
    // its error message is shown.
    if (!visualizar && impressora.trimmed().isEmpty()) {
        try {
            report::PrinterOutput::requirePrinter(impressora);
        } catch (const report::Error& e) {
            vcl::showMessage(e.message());
        }
        return;
    }
    // The product as the database holds it now (the table may be held by another operation: said at once).
    releProdutos(janela);
    // The reread can leave no product, for example if the row was removed meanwhile; then nothing
    // is asked or printed.
    if (!temProdutoAtual(janela))
        return;

    QString texto = QStringLiteral("1");
    if (!vcl::inputQuery(QStringLiteral("Quantidade de Etiquetas"), QStringLiteral("QTD:"), texto))
        return;
    const std::optional<int> quantidade = QuantidadeDigitada(texto);
    if (!quantidade) {
        vcl::showMessage(avisoQuantidade);
        return;
    }
    // For example, 7 labels give (7+2)/3 = 3 rows, 3 labels give 1 row, and 4 labels give 2 rows.
    const int linhas = LinhasDeTresEtiquetas(*quantidade);

    TContextoImpressao& c = ContextoImpressao;
    // Escape and the close box answer neither: nothing prints.
    c.RespostaMensagem = vcl::askBeforePrinting(QStringLiteral("Você deseja Imprimir Sem Preço?"),
                                                QStringLiteral("Confirmar"), vcl::MsgDlgType::Confirmation, vcl::mbYesNo);
    if (c.RespostaMensagem != vcl::IDYES && c.RespostaMensagem != vcl::IDNO)
        return;

    // "Yes" to printing without a price picks the price-less layout; "No" picks the one with the
    // price.
    report::Layout& R = layoutJanela(c.RespostaMensagem == vcl::IDYES ? QStringLiteral("frx03Etiquetas3X2CM")
                                                                      : QStringLiteral("frx03Etiquetas3x2cmComPreco"));
    const report::ScopedJobTitle titulo(report::jobTitle(QStringLiteral("3 Etiquetas 3x2"), descricaoAtual(janela)));
    // Each preview is a job of its own, and a job's options last for that job only: set them for each.
    const auto opcoes = [&R, &impressora] {
        R.printOptions().showDialog = false;
        R.printOptions().copies = 1;
        R.printOptions().printerName = impressora;
    };
    if (!visualizar) {
        // Every row prints alike: one job with the rows as its copies.
        opcoes();
        // Each copy is one row of three labels, so 7 labels asked send 3 copies.
        R.printCopies(linhas);
        return;
    }
    // In preview, each row opens its own preview job, with the options set again before each one.
    for (int linha = 0; linha < linhas; ++linha) {
        opcoes();
        R.showPreview();
    }
}

std::optional<int> QuantidadeDigitada(const QString& texto)
{
    qint64 n = 0;
    // The number is parsed from the trimmed text, and anything below 1 or not a number is
    // rejected. For example, " 5 " gives 5 and "0" gives nullopt.
    if (!rtl::tryStrToInt64(texto.trimmed(), n) || n < 1)
        return std::nullopt;
    // Huge values are first cut to LimiteCopiasImpressao + 1, so the conversion to int cannot
    // overflow before LimitarCopias sees them.
    return LimitarCopias(int(std::min<qint64>(n, LimiteCopiasImpressao + 1)));
}

int LinhasDeTresEtiquetas(int etiquetas)
{
    // Zero, negative and 1 to 3 labels all give one row.
    return etiquetas > 3 ? (etiquetas + 2) / 3 : 1;
}

// ---- Exceptions --------------------------------------------------------------------------------------------

void RegistrarExcecaoNoLog(const QString& mensagem)
{
    // A failure while logging only leaves a warning, so the exception hook that calls this never
    // throws from here.
    try {
        const QString caminho = CaminhoLogErro();
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        // Rotation happens before the file is opened, so the record goes into the file in use
        // after rotation.
        RotacionarLog(caminho);
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append)) {
            qCWarning(lcComandosLaterais).noquote()
                << "não foi possível gravar o log" << caminho << ":" << arquivo.errorString();
            return;
        }
        const QString fimLinha = QStringLiteral("\r\n");
        // A record is "date time:message", with passwords hidden, followed by CRLF, a line of 96
        // dashes and another CRLF.
        const QString registro = rtl::dateTimeToStr(rtl::now()) + QLatin1Char(':') + OcultarSenhas(mensagem) +
                                 fimLinha + QString(96, QLatin1Char('-')) + fimLinha;
        arquivo.write(registro.toUtf8());
    } catch (const std::exception& e) {
        qCWarning(lcComandosLaterais) << "falha ao gravar o log:" << e.what();
    }
}

// ---- The window's handlers ---------------------------------------------------------------------------------

void TFImprimeEtiqueta::Btn_GerarCodClick()
{
    GerarCodigoBarras(*this);
}

void TFImprimeEtiqueta::AtualizaCodAltACodExterno()
{
    CopiarCodigoExternoParaAlternativo(*this);
}

void TFImprimeEtiqueta::ZeroAucar1Click()
{
    ImprimirTextoLivre(*this);
}

void TFImprimeEtiqueta::EtiquetaAvulsa1Click()
{
    ImprimirAvulsaMudandoNome(*this);
}

void TFImprimeEtiqueta::EtiquetaReduzida1Click()
{
    // A typed code that does not match the highlighted product stops the command before any
    // printing.
    if (ConferirCodigoDigitado(*this))
        ImprimirEtiquetaReduzida(*this);
}

void TFImprimeEtiqueta::BitBtn12Click()
{
    if (ConferirCodigoDigitado(*this))
        ImprimirTresEtiquetas3x2(*this);
}

void TFImprimeEtiqueta::DownloadAtualizador1Click()
{
    ExecutarAtualizador(QString());
}

void TFImprimeEtiqueta::Button1Click() {}

QString TFImprimeEtiqueta::EAN13(const QString& CodigoDeBarras)
{
    // Forwards to DigitoEAN13 and returns its result unchanged.
    return DigitoEAN13(CodigoDeBarras);
}

void TFImprimeEtiqueta::ApplicationEvents1Exception(QObject*, const QString& Mensagem)
{
    // Only logs the message; showing it is left to the exception hook installed in
    // LigarComandosLaterais.
    RegistrarExcecaoNoLog(Mensagem);
}
