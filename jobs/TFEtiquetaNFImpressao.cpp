// The invoice-label job of "Imprimir": the model of the settings row picks a block; the first blocks walk the
// lines their own way (one product at a time on the main window's layouts, rows of three, pairs, A4 sheets),
// the second stage prints line by line, label by label, on the window's own layouts.
#include "jobs/AvisoEnvio.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "jobs/FolhasMarcador.h"
#include "jobs/ImprimirLayout.h"
#include "jobs/PosicoesEtiquetaNF.h"
#include "jobs/TFEtiquetaNF.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutObject.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/QueryDataSource.h"
#include "platform/report/ReportError.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <optional>

Q_LOGGING_CATEGORY(lcEtiquetaNF, "etiqueta.etiquetanf")

struct TFEtiquetaNF::Trabalho {
    QString modelo;
    QString tipo;
    QString impressora;
    // What the job sent and the lines it left without a label, said when it ends.
    ResumoEnvio resumo;
    // False when the job ended at the model question: it printed nothing and has nothing to add.
    bool avisar = true;
    bool direta() const { return tipo == ImpressaoDireta; }
    bool visualiza() const { return tipo == VisualizarImpressao; }
};

namespace {

// What a line gives the job, read by row so the walk never depends on what the grid shows.
struct LinhaNF {
    qint64 codproduto = 0;
    QString descricao;
    QVariant preco;
    QString codigobarra;
    double quantidade = 0;
    // The line as the shop knows it, in the closing message.
    QString nome() const { return QStringLiteral("%1 - %2").arg(codproduto).arg(descricao.trimmed()); }
};

LinhaNF lerLinhaNF(const db::Query& q, int linha)
{
    const auto valor = [&](const char* campo) {
        const db::Field f = q.findField(QLatin1String(campo));
        return f.isValid() ? q.valueAt(linha, f.column()) : QVariant();
    };
    return {valor("codproduto").toLongLong(), valor("descricao").toString(), valor("preco"),
            valor("codigobarra").toString(), valor("quantidade").toDouble()};
}

// Why a line got no label, in words a shop person acts on.
QString motivoQuantidadeNF(const LinhaNF& linha)
{
    return QStringLiteral("quantidade %1 na nota").arg(rtl::floatToStr(linha.quantidade));
}

QString motivoCodigoBarrasNF(int tamanho)
{
    if (tamanho == 0)
        return QStringLiteral("sem código de barras");
    return QStringLiteral("código de barras de %1 dígitos, que este modelo não imprime").arg(tamanho);
}

const QString ForaDaListaNF = QStringLiteral("fora da lista de produtos da tela principal");

void limparPesquisaNF()
{
    if (FImprimeEtiqueta)
        FImprimeEtiqueta->LimpaCampos();
}

// `copias` alike labels in one job on the job's printer, without a dialog. Returns the copies sent.
int imprimirNF(report::Layout& l, const QString& impressora, int copias)
{
    l.printOptions().showDialog = false;
    l.printOptions().printerName = impressora;
    l.printOptions().copies = 1;
    return l.printCopies(copias);
}

void visualizarNF(report::Layout& l)
{
    l.printOptions().showDialog = true;
    l.showPreview();
}

// Puts a slot query of the main window on a product (0: no product, an empty slot). `atuais` holds what
// each slot shows in this job (-1: not set yet), so a slot that keeps its product is not read again.
void preencherSlotNF(int slot, qint64 codproduto, std::array<qint64, 3>& atuais)
{
    qint64& atual = atuais[size_t(slot - 1)];
    if (atual == codproduto)
        return;
    atual = codproduto;
    db::Query* q = FImprimeEtiqueta->Consulta(QStringLiteral("QProduto%1").arg(slot));
    q->close();
    q->paramByName(QStringLiteral("codproduto")).setValue(codproduto);
    q->open();
}

// The main window's barcode lookup on a barcode; the length of the barcode found (0: none).
int consultarCodigoBarrasNF(const QString& codigo)
{
    if (!FImprimeEtiqueta || !FImprimeEtiqueta->ZQCodigodeBarras)
        return int(codigo.size());
    db::Query& q = *FImprimeEtiqueta->ZQCodigodeBarras;
    q.close();
    q.paramByName(QStringLiteral("Pcodigodebarra")).setValue(codigo);
    q.open();
    return q.isEmpty() ? 0 : int(q.fieldByName(QStringLiteral("codigobarra")).asString().size());
}

// The main window's product list shown on an invoice line's product for the layouts that read it; its filter
// and current row come back when the job ends, also after a failure.
class ProdutoPrincipalNF {
public:
    ProdutoPrincipalNF()
    {
        if (!FImprimeEtiqueta || !FImprimeEtiqueta->ZQuery1)
            return;
        m_lista = FImprimeEtiqueta->ZQuery1;
        m_filtro = m_lista->filter();
        m_filtrado = m_lista->filtered();
        if (m_lista->isActive() && m_lista->recNo() > 0) {
            m_codproduto = m_lista->fieldByName(QStringLiteral("codproduto")).asInteger();
            const db::Field barra = m_lista->findField(QStringLiteral("codigobarra"));
            if (barra.isValid())
                m_codigobarra = barra.value();
            m_tinhaLinha = true;
        }
    }
    ~ProdutoPrincipalNF()
    {
        if (!m_lista || !m_mudou)
            return;
        try {
            m_lista->setFiltered(false);
            m_lista->setFilter(m_filtro);
            m_lista->setFiltered(m_filtrado);
            if (m_tinhaLinha && FImprimeEtiqueta)
                FImprimeEtiqueta->LocalizarProduto(m_codproduto, m_codigobarra);
        } catch (const std::exception& e) {
            qCWarning(lcEtiquetaNF).noquote() << "lista de produtos não restaurada:" << e.what();
        }
    }
    ProdutoPrincipalNF(const ProdutoPrincipalNF&) = delete;
    ProdutoPrincipalNF& operator=(const ProdutoPrincipalNF&) = delete;

    // False when the product list does not hold the product (nothing is printed for it).
    bool mostrar(const LinhaNF& linha)
    {
        consultarCodigoBarrasNF(linha.codigobarra);
        if (!m_lista || !m_lista->isActive())
            return false;
        m_mudou = true;
        m_lista->setFiltered(false);
        m_lista->setFilter(QStringLiteral("CODPRODUTO=%1").arg(linha.codproduto));
        m_lista->setFiltered(true);
        if (!linha.codigobarra.isEmpty())
            m_lista->locate(QStringLiteral("codigobarra"), linha.codigobarra);
        if (m_lista->isEmpty()) {
            qCWarning(lcEtiquetaNF) << "produto" << linha.codproduto << "fora da lista de produtos: sem etiqueta";
            return false;
        }
        return true;
    }

private:
    db::Query* m_lista = nullptr;
    QString m_filtro;
    bool m_filtrado = false;
    bool m_tinhaLinha = false;
    bool m_mudou = false;
    qint64 m_codproduto = 0;
    QVariant m_codigobarra;
};

const char* const layoutsFileiraNF[] = {nullptr,
                                        nullptr,
                                        nullptr,
                                        "frxrprt3x1comlogo",
                                        "frxR3por1MOD12",
                                        "frxReportEtiqueta3x1MOD1NF",
                                        "frxR3por1MOD4",
                                        "frxREan133por1MOD16",
                                        "frxREan133por1MOD22",
                                        nullptr,
                                        "frxR11por3"};

// Whether the model's job would put labels on paper (and so needs a printer).
bool imprimeNoPapelNF(int modelo, const QString& tipo)
{
    if (modelo == 1 || modelo == 9)
        return true;
    return modelo != 0 && modelo != 2 && tipo == ImpressaoDireta;
}

} // namespace

std::vector<int> TFEtiquetaNF::contagensLinhas() const
{
    std::vector<int> contagens;
    const db::Query& q = *QryEtiquetaNFProdutos;
    const int coluna = q.fieldByName(QStringLiteral("quantidade")).column();
    for (int i = 0; i < q.recordCount(); ++i)
        contagens.push_back(EtiquetasDaLinha(q.valueAt(i, coluna).toDouble()));
    return contagens;
}

void TFEtiquetaNF::irParaLinha(int linha)
{
    QryEtiquetaNFProdutos->setRecNo(linha + 1);
}

void TFEtiquetaNF::BtnImprimirClick()
{
    // A job of its own: nothing an earlier job set on a layout (also one cancelled at a dialog) prints here.
    TrabalhoImpressao trabalho;
    if (!QryEtiquetaNFProdutos->isActive() || QryEtiquetaNFProdutos->isEmpty()) {
        vcl::showMessage(QStringLiteral("Não existem produtos para serem impressos."));
        return;
    }
    const ConfiguracaoTrabalho lida = LerConfiguracaoTrabalho(OrigemConfiguracao::Principal);
    Trabalho t{lida.modelo, lida.tipoImpressao, lida.impressora, {}};
    const int modelo = ModeloEtiquetaNF(t.modelo);
    // Jobs of several lines carry the form's name; a job of one line names its product below.
    const report::ScopedJobTitle titulo(report::jobTitle(t.modelo, windowTitle()));
    // Never a printer nobody chose.
    if (imprimeNoPapelNF(modelo, t.tipo) && t.impressora.trimmed().isEmpty()) {
        try {
            report::PrinterOutput::requirePrinter(t.impressora);
        } catch (const report::Error& e) {
            vcl::showMessage(e.message());
        }
        return;
    }
    t.resumo.impressora = t.impressora;
    // Models 1 and 9 print whatever the mode, the sheet of 65 always previews.
    t.resumo.previa = modelo == 2 || (modelo != 1 && modelo != 9 && t.visualiza());
    // The invoice's jobs are one print: its questions name the model as the settings row has it.
    const report::ScopedPrintRun impressao(t.modelo);
    try {
        executar(t, modelo);
    } catch (const report::DeclinedLabel& recusa) {
        // The user's own "Não": the labels already sent are said, without repeating the question answered.
        if (t.resumo.previa || t.resumo.etiquetas == 0)
            throw;
        vcl::messageDlg(TextoErroEnvio(QStringLiteral("As demais etiquetas ficaram de fora pela resposta \"Não\" (%1).")
                                           .arg(recusa.leftOut()),
                                       t.resumo, QStringLiteral("Antes disso: ")),
                        vcl::MsgDlgType::Information, vcl::mbOK);
        return;
    } catch (...) {
        // The job stops at the error; the labels already sent are said with it, so a second run does not
        // print them twice.
        if (t.resumo.previa || t.resumo.etiquetas == 0)
            throw;
        vcl::messageDlg(TextoErroEnvio(vcl::exceptionMessage(std::current_exception()), t.resumo),
                        vcl::MsgDlgType::Error, vcl::mbOK);
        return;
    }
    if (t.avisar)
        AvisarEnvio(t.resumo);
}

void TFEtiquetaNF::executar(Trabalho& t, int modelo)
{
    switch (modelo) {
    case 1:
        modeloUm(t);
        return;
    case 2:
        folhas(t);
        return;
    case 9:
        pares(t);
        return;
    case 11:
        if (modeloOnze(t))
            return;
        break;
    case 3: case 4: case 5: case 6: case 7: case 8: case 10:
        if (fileirasDeTres(t, modelo))
            return;
        break;
    default:
        break;
    }
    segundaEtapa(t, modelo);
}

void TFEtiquetaNF::omitirLinhasSemContagem(Trabalho& t)
{
    const std::vector<int> contagens = contagensLinhas();
    for (int i = 0; i < int(contagens.size()); ++i)
        if (contagens[size_t(i)] <= 0) {
            const LinhaNF linha = lerLinhaNF(*QryEtiquetaNFProdutos, i);
            t.resumo.omitir(linha.nome(), motivoQuantidadeNF(linha));
        }
}

bool TFEtiquetaNF::modeloUm(Trabalho& t)
{
    // Every line from the first, whatever the mode; the main window's product list shows each line's product.
    const std::vector<int> contagens = contagensLinhas();
    ProdutoPrincipalNF principal;
    report::Layout& l = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxR6x31Etiqueta"));
    for (int i = 0; i < int(contagens.size()); ++i) {
        irParaLinha(i);
        const LinhaNF linha = lerLinhaNF(*QryEtiquetaNFProdutos, i);
        if (contagens[size_t(i)] <= 0) {
            t.resumo.omitir(linha.nome(), motivoQuantidadeNF(linha));
            continue;
        }
        if (!principal.mostrar(linha)) {
            t.resumo.omitir(linha.nome(), ForaDaListaNF);
            continue;
        }
        const report::ScopedJobTitle titulo(report::jobTitle(t.modelo, linha.descricao));
        t.resumo.enviar(imprimirNF(l, t.impressora, contagens[size_t(i)]));
        limparPesquisaNF();
    }
    return true;
}

bool TFEtiquetaNF::modeloOnze(Trabalho& t)
{
    if (!t.direta() && !t.visualiza())
        return false;
    // The line selected in the lines grid; no walk.
    const int atual = std::max(0, QryEtiquetaNFProdutos->recNo() - 1);
    const LinhaNF linha = lerLinhaNF(*QryEtiquetaNFProdutos, atual);
    ProdutoPrincipalNF principal;
    if (!principal.mostrar(linha)) {
        t.resumo.omitir(linha.nome(), ForaDaListaNF);
        return true;
    }
    const report::ScopedJobTitle titulo(report::jobTitle(t.modelo, linha.descricao));
    const db::Field aplicacao = FImprimeEtiqueta->ZQuery1->findField(QStringLiteral("aplicacao"));
    const QString valor1 = aplicacao.isValid() ? aplicacao.asString() : QString();
    OpcoesImprimirLayout o;
    o.origem = OrigemConfiguracao::Principal;
    o.testeModo = TesteModo::DiretaOuVisualiza;
    o.dialogoNaVisualizacao = true;
    o.origemCopias = OrigemCopias::DialogoSalvoUnica;
    o.modoCopias = ModoCopias::Repetir;
    o.definirImpressora = DefinirImpressora::Sempre;
    o.preencher = [valor1](report::Layout& l) { l.setVariable(QStringLiteral("valor1"), valor1); };
    // Each copy is a strip of three labels of the line.
    t.resumo.enviar(3 * ImprimirLayout(report::layout(QStringLiteral("TDMModelosEtiqueta"), QStringLiteral("frxR3x2MOD29")), o));
    return true;
}

bool TFEtiquetaNF::fileirasDeTres(Trabalho& t, int modelo)
{
    const bool previa = (modelo == 7 || modelo == 8) && t.visualiza();
    if (!t.direta() && !previa)
        return false;
    report::Layout& l = LayoutNF(QLatin1String(layoutsFileiraNF[modelo]));
    const std::vector<int> contagens = contagensLinhas();
    omitirLinhasSemContagem(t);
    std::vector<qint64> codigos;
    for (int i = 0; i < int(contagens.size()); ++i)
        codigos.push_back(lerLinhaNF(*QryEtiquetaNFProdutos, i).codproduto);
    const QString logo = ConfiguracaoTexto(QStringLiteral("imagemproduto"));
    std::array<qint64, 3> nosSlots{-1, -1, -1};
    for (const FileiraTres& f : FileirasDeTres(contagens)) {
        for (int k = 0; k < 3; ++k)
            preencherSlotNF(k + 1, f.linhas[size_t(k)] == SlotVazio ? 0 : codigos[size_t(f.linhas[size_t(k)])],
                            nosSlots);
        if (modelo == 3)
            for (const char* figura : {"Picture1", "Picture2", "Picture3"})
                l.object(QLatin1String(figura)).setPictureFile(logo);
        if (modelo == 8)
            l.setVariable(QStringLiteral("emitente"), ConfiguracaoTexto(QStringLiteral("razaosocialnomealternativo")));
        l.printOptions().showDialog = false;
        // A previewed row carries its copies and printer, so printing from the preview gives what printing
        // gives.
        l.printOptions().printerName = t.impressora;
        l.printOptions().copies = f.copias;
        if (previa) {
            l.showPreview();
            continue;
        }
        l.prepare();
        if (l.print())
            t.resumo.enviar(int(std::count_if(f.linhas.begin(), f.linhas.end(), [](int x) { return x != SlotVazio; })) *
                            f.copias);
    }
    return true;
}

void TFEtiquetaNF::pares(Trabalho& t)
{
    report::Layout& l = LayoutNF(QStringLiteral("frxrprtEtDestacavel2x1LogoTopoMOD4"));
    auxcont = 1;
    const QString logo = ConfiguracaoTexto(QStringLiteral("imagemproduto"));
    const std::vector<int> contagens = contagensLinhas();
    omitirLinhasSemContagem(t);
    std::array<qint64, 3> nosSlots{-1, -1, -1};
    for (const ParEtiquetas& p : ParesDeEtiquetas(contagens)) {
        // Each pair is a job of its own, which starts from the layout's design: the logo goes in every time.
        for (const char* figura : {"Picture1", "Picture2"})
            l.object(QLatin1String(figura)).setPictureFile(logo);
        for (int k = 0; k < 2; ++k) {
            const int linha = p.linhas[size_t(k)];
            const LinhaNF dados = linha == SlotVazio ? LinhaNF() : lerLinhaNF(*QryEtiquetaNFProdutos, linha);
            preencherSlotNF(k + 1, dados.codproduto, nosSlots);
            l.setVariable(QStringLiteral("valor%1").arg(k + 1),
                          linha == SlotVazio ? QString() : rtl::formatMoney(rtl::Currency::fromDouble(dados.preco.toDouble())));
        }
        l.printOptions().showDialog = false;
        l.prepare();
        l.printOptions().printerName = t.impressora;
        if (l.print())
            t.resumo.enviar(p.linhas[1] == SlotVazio ? 1 : 2);
    }
    auxcont = 1;
}

void TFEtiquetaNF::folhas(Trabalho& t)
{
    report::Layout& l = LayoutNF(QStringLiteral("frxREtiquetas65x1ComPreco"));
    const std::vector<int> contagens = contagensLinhas();
    omitirLinhasSemContagem(t);
    std::vector<LinhaNF> linhas;
    for (int i = 0; i < int(contagens.size()); ++i)
        linhas.push_back(lerLinhaNF(*QryEtiquetaNFProdutos, i));
    auxcont = 1;
    for (const FolhaNF& folha : FolhasDe65(contagens)) {
        for (int k = 1; k <= PosicoesFolhaNF; ++k) {
            const int linha = folha[size_t(k - 1)];
            const QString n = QString::number(k);
            if (linha == SlotVazio) {
                l.setVariable(QStringLiteral("descricao") + n, QString());
                l.setVariable(QStringLiteral("preco") + n, QStringLiteral("0.00"));
                l.setVariable(QStringLiteral("codigo") + n, QString());
                continue;
            }
            const LinhaNF& d = linhas[size_t(linha)];
            l.setVariable(QStringLiteral("descricao") + n, d.descricao);
            l.setVariable(QStringLiteral("preco") + n,
                          d.preco.isNull() ? QString() : rtl::Currency::fromDouble(d.preco.toDouble()).toString());
            l.setVariable(QStringLiteral("codigo") + n, d.codigobarra);
            SimbologiaDaPosicao(l, k, d.codigobarra);
            auxcont = k + 1;
        }
        l.showPreview(); // never printed directly: the user prints from the preview
    }
    auxcont = 1;
}

void TFEtiquetaNF::segundaEtapa(Trabalho& t, int modelo)
{
    const QString pergunta = QStringLiteral("Impressora não configurada para o modelo ") + t.modelo + QChar(13) +
                             QStringLiteral("Deseja configurar agora?");
    const std::vector<int> contagens = contagensLinhas();
    // A model the stage does not serve prints nothing: it asks its question, or says nothing at all.
    if (modelo < 12)
        t.avisar = false;
    // Models 14 (the main window's layout) show each line's product in the main window's product list.
    std::optional<ProdutoPrincipalNF> principal;
    if (modelo == 14)
        principal.emplace();
    for (int i = 0; i < int(contagens.size()); ++i) {
        irParaLinha(i);
        const LinhaNF linha = lerLinhaNF(*QryEtiquetaNFProdutos, i);
        const report::ScopedJobTitle titulo(report::jobTitle(t.modelo, linha.descricao));
        ContextoImpressao.TamanhoCodigoBarras = consultarCodigoBarrasNF(linha.codigobarra);
        const int c = contagens[size_t(i)];
        if (modelo == 12) {
            // One shelf label per line, whatever its count.
            const QString nome = LayoutPorTamanhoCodigo(t.modelo, ContextoImpressao.TamanhoCodigoBarras);
            if (nome.isEmpty()) {
                t.resumo.omitir(linha.nome(), motivoCodigoBarrasNF(ContextoImpressao.TamanhoCodigoBarras));
                continue;
            }
            if (t.direta())
                t.resumo.enviar(imprimirNF(LayoutNF(nome), t.impressora, 1));
            else if (t.visualiza())
                visualizarNF(LayoutNF(nome));
            continue;
        }
        const bool servido = modelo >= 13 && modelo <= 17;
        if (c <= 0) {
            if (servido)
                t.resumo.omitir(linha.nome(), motivoQuantidadeNF(linha));
            continue;
        }
        switch (modelo) {
        case 13:
        case 15:
        case 16: {
            const QString nome = modelo == 16 ? QStringLiteral("frxR1Etiqueta8x6")
                                              : LayoutPorTamanhoCodigo(t.modelo, ContextoImpressao.TamanhoCodigoBarras);
            if (nome.isEmpty()) {
                t.resumo.omitir(linha.nome(), motivoCodigoBarrasNF(ContextoImpressao.TamanhoCodigoBarras));
                break;
            }
            if (!t.direta() && !t.visualiza())
                break;
            report::Layout& l = LayoutNF(nome);
            if (t.direta()) {
                t.resumo.enviar(imprimirNF(l, t.impressora, c));
                limparPesquisaNF();
            } else {
                for (int k = 0; k < c; ++k) {
                    visualizarNF(l);
                    limparPesquisaNF();
                }
            }
            break;
        }
        case 14: {
            if (!principal->mostrar(linha)) {
                t.resumo.omitir(linha.nome(), ForaDaListaNF);
                break;
            }
            report::Layout& l =
                report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxREtiquetaparaOtica"));
            for (int k = 0; k < c; ++k) {
                if (t.visualiza()) {
                    visualizarNF(l);
                    limparPesquisaNF();
                    continue;
                }
                if (!t.direta())
                    break;
                OpcoesImprimirLayout o;
                o.origem = OrigemConfiguracao::Principal;
                o.testeModo = TesteModo::DiretaOuVisualiza;
                o.origemCopias = OrigemCopias::Dialogo;
                o.modoCopias = ModoCopias::Repetir;
                o.definirImpressora = DefinirImpressora::Sempre;
                o.limparPesquisa = true;
                t.resumo.enviar(ImprimirLayout(l, o));
            }
            break;
        }
        case 17: {
            if (!t.direta() && !t.visualiza())
                break;
            // Rows rounded up: a last shorter row prints only its labels, the other positions blank.
            report::Layout& l = LayoutNF(QStringLiteral("frxR3por1MOD14"));
            const FileirasMesmaLinha fileiras = FileirasDaLinha(c);
            const auto fileira = [&](int etiquetas, int vezes) {
                l.setVariable(QStringLiteral("etiquetasfileira"), etiquetas);
                if (t.direta()) {
                    t.resumo.enviar(etiquetas * imprimirNF(l, t.impressora, vezes));
                    limparPesquisaNF();
                    return;
                }
                for (int k = 0; k < vezes; ++k) {
                    visualizarNF(l);
                    limparPesquisaNF();
                }
            };
            if (fileiras.cheias > 0)
                fileira(3, fileiras.cheias);
            if (fileiras.resto > 0)
                fileira(fileiras.resto, 1);
            break;
        }
        default:
            // Nothing printed: the question is all the user hears.
            t.avisar = false;
            PerguntarConfiguracaoModelo(pergunta);
            return;
        }
    }
}
