#include "dispatch/Imprimir.h"

#include "dispatch/BlocosNutricao.h"
#include "dispatch/CatalogoModelos.h"
#include "dispatch/PassoImpressao.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Error.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrintSink.h"
#include "platform/report/ReportError.h"
#include "platform/vcl/Dialogs.h"
#include "shell/ContextoImpressao.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopedValueRollback>

#include <optional>

Q_LOGGING_CATEGORY(lcDespacho, "etiqueta.despacho")

namespace {

// The preamble: the row read again from the database, the product's promotion data, the product found
// again (the same barcode row when it has several). False when it is no longer there.
bool prepararProduto(TFImprimeEtiqueta& janela)
{
    db::Query& produtos = *janela.ZQuery1;
    if (!produtos.isActive() || produtos.isEmpty())
        return false;
    const qint64 codigo = produtos.fieldByName(QStringLiteral("codproduto")).asInteger();
    const QVariant barra = produtos.fieldByName(QStringLiteral("codigobarra")).value();
    try {
        produtos.refreshRecord();
    } catch (const db::Error& e) {
        if (e.kind() != db::Error::Kind::Conflict)
            throw;
        return false; // deleted since the list was read
    }
    db::Query& promocao = *janela.QProdutosPromocao;
    promocao.close();
    promocao.paramByName(QStringLiteral("codproduto")).setValue(codigo);
    promocao.open();
    return janela.LocalizarProduto(codigo, barra);
}

// The refusal of a label whose barcode cannot be encoded, naming the product on screen when the code is its
// barcode (or holds it, as a GS1 code does).
QString mensagemCodigoInvalido(TFImprimeEtiqueta& janela, const report::BarcodeError& e)
{
    const db::Query& produtos = *janela.ZQuery1;
    const QString barra = produtos.fieldByName(QStringLiteral("codigobarra")).asString().trimmed();
    if (barra.isEmpty() || !(e.data().contains(barra) || barra.contains(e.data())))
        return e.message();
    return QStringLiteral("Código de barras inválido no produto %1 - %2: \"%3\" (%4). A etiqueta não foi impressa.")
        .arg(produtos.fieldByName(QStringLiteral("codproduto")).asString(),
             produtos.fieldByName(QStringLiteral("descricao")).asString().trimmed(), e.data(), e.reason());
}

// The model's blocks, in catalogue order, until one leaves the dispatcher.
void executarBlocos(TFImprimeEtiqueta& janela, const QString& modelo)
{
    const QHash<int, BlocoModelo>& blocos = BlocosModelos();
    for (const EntradaCatalogo& entrada : CatalogoModelos()) {
        if (!entrada.dentroDaOpcaoEtiqueta && entrada.nome == modelo) {
            if (const BlocoModelo bloco = blocos.value(entrada.posicao)) {
                if (bloco(janela) == Seguir::Sair)
                    return;
            }
        }
        if (entrada.posicao == PosicaoOpcaoEtiqueta && ChaveOpcaoEtiqueta(janela) == Seguir::Sair)
            return;
    }
}

// The name of the jobs of the print under way: its model, then its product or what a picker put in its labels.
struct NomeImpressao {
    QString modelo;
    std::optional<report::ScopedJobTitle> titulo;
};
thread_local NomeImpressao* nomeAtual = nullptr;

} // namespace

void NomearImpressao(const QString& assunto)
{
    if (!nomeAtual)
        return;
    // The title before the print comes back first, so the print's own ends with it.
    nomeAtual->titulo.reset();
    nomeAtual->titulo.emplace(report::jobTitle(nomeAtual->modelo, assunto));
}

void NomearPeloQueImprime(const QStringList& textos, const QString& figura)
{
    QStringList partes;
    for (const QString& texto : textos)
        if (const QString linha = texto.simplified(); !linha.isEmpty())
            partes << linha;
    if (partes.isEmpty() && !figura.trimmed().isEmpty())
        partes << QFileInfo(figura.trimmed()).fileName();
    NomearImpressao(partes.join(QStringLiteral(", ")));
}

bool ImprimirEtiqueta(TFImprimeEtiqueta& janela, int imprimi)
{
    // The print context serves one job at a time; a call while another waits in a dialog or preview (the
    // mobile queue's timer keeps running there) would overwrite it under the running job.
    TrabalhoImpressao trabalho;
    if (!trabalho.iniciado()) {
        qCInfo(lcDespacho) << "impressão pedida durante outra; ignorada";
        return false;
    }

    // Every block tells the two modes apart by their exact text; any other mode would print nothing unsaid.
    TContextoImpressao& c = ContextoImpressao;
    const std::optional<QString> tipo = TipoImpressaoValido(janela, c.TipoImpressaoAtual);
    if (!tipo)
        return false;
    c.TipoImpressaoAtual = *tipo;

    if (!prepararProduto(janela)) {
        vcl::showMessage(QStringLiteral("Código Não Encontrado!"));
        return false;
    }
    if (ConfiguracaoLigada(QStringLiteral("impressaounica")))
        c.QuantidadeImpressao = 1;
    c.TamanhoCodigoBarras = imprimi;

    // Jobs a person reads in the print queue, the preview and the PDF's name: the model and the product (or
    // what a picker put in the labels, NomearImpressao).
    const QString modelo = ModeloDoCatalogo(c.ModeloImpressao);
    const QString produto = janela.ZQuery1->fieldByName(QStringLiteral("descricao")).asString().trimmed();
    NomeImpressao nome{modelo, {}};
    nome.titulo.emplace(report::jobTitle(modelo, produto));
    const QScopedValueRollback<NomeImpressao*> nomeando(nomeAtual, &nome);
    // Every job of this print (a model of several jobs, a range) asks about a label it cannot print whole once,
    // naming the model as the user chose it.
    const report::ScopedPrintRun impressao(modelo);
    try {
        executarBlocos(janela, modelo);
    } catch (const report::BarcodeError& e) {
        // Nothing was sent and the search stays as typed. The mobile queue records why instead of asking.
        const QString mensagem = mensagemCodigoInvalido(janela, e);
        if (janela.mobile)
            throw report::BarcodeError(mensagem, e);
        qCWarning(lcDespacho).noquote() << mensagem;
        vcl::messageDlg(mensagem, vcl::MsgDlgType::Error, vcl::mbOK);
    }
    return true;
}
