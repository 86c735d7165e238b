#include "dispatch/BlocosOticaA4.h"

#include "a4/TFProdutosA4MOD2.h"
#include "a4/TFProdutosA4MOD3.h"
#include "dialogs/TFDatasFabVal.h"
#include "dialogs/TFProdutos3x1Grade.h"
#include "dispatch/BlocosGondola.h"
#include "dispatch/BlocosUmLayout.h"
#include "dispatch/CatalogoModelos.h"
#include "dispatch/PassoImpressao.h"
#include "dispatch/rules/CodigoGs1.h"
#include "dispatch/rules/EscolhaLayout.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "jobs/TFListaSelecionaProdutoEtiqueta.h"
#include "platform/db/Query.h"
#include "platform/report/Barcode.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutDefinition.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/ReportError.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace {

// The "EAN-128" barcode of an object: GS1-128 for a GTIN, Code 128 for any other code; a product without
// barcode prints the label without it. Set on every job, so nothing of the last product stays.
void barrasEan128Otica(report::Layout& R, const char* objeto, const QString& codigo)
{
    report::LayoutObject& barras = R.object(QLatin1String(objeto));
    const BarrasEan128 b = BarrasEan128DoCodigo(codigo);
    barras.setSymbology(b.simbologia);
    barras.setBarcodeData(b.dados);
    barras.setVisible(!codigo.isEmpty());
}

// Barcodes `BarCode1`..`BarCodeN` in the symbology the code fits by its length (an 8-digit code in an EAN-13
// would print an empty box); a product without barcode prints the labels without it.
void barrasPeloTamanhoOtica(report::Layout& R, const QString& codigo, int quantos)
{
    const report::Symbology s = report::symbologyForLength(int(codigo.size()));
    for (int k = 1; k <= quantos; ++k) {
        report::LayoutObject& barras = R.object(QStringLiteral("BarCode%1").arg(k));
        barras.setSymbology(s);
        barras.setVisible(!codigo.isEmpty());
    }
}

// The picture the layout file holds for an object (its stored default), found without regard to case.
QImage figuraGuardadaOtica(const report::Layout& R, const QString& nome)
{
    for (const report::PageDefinition& pagina : R.definition().pages)
        for (const report::Band& banda : pagina.bands)
            for (const report::LayoutObject& o : banda.objects)
                if (o.name().compare(nome, Qt::CaseInsensitive) == 0)
                    return o.picture();
    return {};
}

} // namespace

Seguir BlocoOticaEan128(TFImprimeEtiqueta& janela)
{
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxREtiquetaparaOtica"));
    barrasEan128Otica(R, "BarCode1", blocos::CampoProduto(janela, "codigobarra"));
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

Seguir Bloco4x4MOD10(TFImprimeEtiqueta& janela)
{
    // The length the caller handed over; a length without layout (no barcode, 9 to 11 digits) prints nothing.
    const QString nome = LayoutPorTamanho(ContextoImpressao.TamanhoCodigoBarras, CasoCurto::Nenhum,
                                          {QString(), QStringLiteral("frxREan83por1ComPreco"),
                                           QStringLiteral("frxREAN123POR1ComPreco"),
                                           QStringLiteral("frxREAN133POR1ComPreco"),
                                           QStringLiteral("frxREan143por1ComPreco")});
    if (nome.isEmpty())
        return Seguir::Continuar;
    blocos::AbrirCodigoBarrasDoProduto(janela);
    return blocos::ImprimirSeHouver(janela, nome);
}

Seguir BlocoOticaPreco(TFImprimeEtiqueta& janela)
{
    PassoImpressaoPadrao(janela, blocos::LayoutJanela(QStringLiteral("frxREtiquetaparaOticaP")));
    return Seguir::Continuar;
}

Seguir Bloco3x1MOD1(TFImprimeEtiqueta& janela)
{
    // The three labels read the product from the first slot query.
    db::Query& q = *janela.QProduto1;
    q.close();
    q.paramByName(QStringLiteral("codproduto"))
        .setValue(janela.ZQuery1->fieldByName(QStringLiteral("codproduto")).asInteger());
    q.open();
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxReportEtiqueta3x1MOD1"));
    barrasPeloTamanhoOtica(R, q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("codigobarra")).asString(), 3);
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

Seguir BlocoOfertaA4Mod1(TFImprimeEtiqueta&)
{
    QString dia;
    if (!vcl::inputQuery(QStringLiteral("Atenção!"), QStringLiteral("Informe até qual dia durará a promoção:"), dia))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frxOfertaA4"));
    R.setVariable(QStringLiteral("dia"), dia);
    // An A4 sheet is always looked at first; printing is the preview's own button.
    R.printOptions().showDialog = true;
    R.showPreview();
    return Seguir::Continuar;
}

Seguir BlocoOfertaA4Mod2(TFImprimeEtiqueta&)
{
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frxOfertaA4EmPe"));
    R.printOptions().showDialog = true;
    R.showPreview();
    return Seguir::Continuar;
}

Seguir BlocoLogo3x1(TFImprimeEtiqueta& janela)
{
    const QString logo = ConfiguracaoTexto(QStringLiteral("imagemproduto")).trimmed();
    if (logo.isEmpty()) {
        vcl::showMessage(QStringLiteral("Nenhuma imagem de logotipo configurada. Informe a imagem do produto nas "
                                        "configurações para imprimir esta etiqueta."));
        return Seguir::Sair;
    }
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxREtiquetaComLogo3x1"));
    if (!CarregarLogoConfiguracao(R, {"Picture1", "Picture2", "Picture3"}))
        return Seguir::Sair;
    NomearPeloQueImprime({}, logo); // logos only: named after the picture
    // One row of logos per job, whatever copies were asked, on the job's printer.
    ContextoImpressao.QuantidadeImpressao = 1;
    OpcoesPassoImpressao opcoes = SemLimparCampos();
    opcoes.perguntarCopias = false;
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

QString LayoutGondolaMOD3(int tamanho)
{
    if (tamanho < 8)
        return QStringLiteral("TFImprimeEtiqueta/frxRSemCBGondolaMOD3");
    if (tamanho == 8)
        return QStringLiteral("TDMModelosEtiqueta/frxREAN8GondolaMOD3");
    if (tamanho == 12)
        return QStringLiteral("TDMModelosEtiqueta/frxREAN12GondolaMOD3");
    if (tamanho == 13)
        return QStringLiteral("TFImprimeEtiqueta/frxREAN13GondolaMOD3");
    return QStringLiteral("TFImprimeEtiqueta/frxREANGGondolaMOD3");
}

Seguir BlocoGondolaMOD3(TFImprimeEtiqueta& janela)
{
    const QString caminho = LayoutGondolaMOD3(ContextoImpressao.TamanhoCodigoBarras);
    report::Layout& R = report::layout(caminho.section(u'/', 0, 0), caminho.section(u'/', 1));
    if (caminho.endsWith(QLatin1String("frxREANGGondolaMOD3")))
        barrasEan128Otica(R, "BarCode1", blocos::CampoProduto(janela, "codigobarra"));
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

Seguir Bloco6x3MOD2(TFImprimeEtiqueta& janela)
{
    // Cancel in the dates dialog prints nothing (never an empty date beside the last job's expiry).
    if (!PerguntarDatasFabVal(janela))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxREtiqueta6x3MOD2"));
    barrasPeloTamanhoOtica(R, blocos::CampoProduto(janela, "codigobarra"), 1);
    OpcoesPassoImpressao opcoes;
    opcoes.antesDeCadaCopia = [&R, &janela](int) {
        R.setVariable(QStringLiteral("fabricacao"), janela.fabricacao);
        R.setVariable(QStringLiteral("validade"), janela.validade);
    };
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

Seguir Bloco34x6(TFImprimeEtiqueta& janela)
{
    // Cancel in the picker prints nothing (never the products of the last job).
    if (!blocos::Escolher(janela, SeletorProdutosGrade3x1(&janela)))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxR34x60Etiqueta3x1"));
    const QString logo = ConfiguracaoTexto(QStringLiteral("imagemproduto")).trimmed();
    db::Query* produtos[] = {janela.QProduto1, janela.QProduto2, janela.QProduto3};
    db::Query* tamanhos[] = {janela.QGradeProduto1, janela.QGradeProduto2, janela.QGradeProduto3};
    for (int k = 1; k <= 3; ++k) {
        db::Query& produto = *produtos[k - 1];
        db::Query& tamanho = *tamanhos[k - 1];
        const bool preenchida = produto.isActive() && !produto.isEmpty();
        // The size's own barcode when it has one, else the product's.
        QString codigo;
        if (tamanho.isActive() && !tamanho.isEmpty())
            codigo = tamanho.fieldByName(QStringLiteral("codigobarra")).asString();
        if (codigo.isEmpty() && preenchida)
            codigo = produto.fieldByName(QStringLiteral("codigobarra")).asString();
        report::LayoutObject& barras = R.object(QStringLiteral("BarCode%1").arg(k));
        barras.setSymbology(report::symbologyForLength(int(codigo.size())));
        barras.setBarcodeData(codigo);
        barras.setVisible(!codigo.isEmpty());
        // A position left empty prints blank.
        for (const char* nome : {"Picture", "MemoDescricao", "MemoRef", "MemoTamanho"})
            R.object(QLatin1String(nome) + QString::number(k)).setVisible(preenchida);
    }
    if (!CarregarLogoConfiguracao(R, {"Picture1", "Picture2", "Picture3"}))
        return Seguir::Sair;
    OpcoesPassoImpressao opcoes;
    opcoes.antesDeCadaCopia = [&R, &janela](int) {
        R.setVariable(QStringLiteral("tamanho1"), janela.tamanho1);
        R.setVariable(QStringLiteral("tamanho2"), janela.tamanho2);
        R.setVariable(QStringLiteral("tamanho3"), janela.tamanho3);
    };
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

Seguir BlocoA422Etiquetas(TFImprimeEtiqueta& janela)
{
    // The composer prints the sheet by itself with the print context; nothing comes back.
    CompositorA4MOD2(&janela).exec();
    return Seguir::Continuar;
}

Seguir Bloco35x45(TFImprimeEtiqueta& janela)
{
    PassoImpressaoPadrao(janela, blocos::LayoutJanela(QStringLiteral("frx35x45cmAltura2Etiquetas")));
    return Seguir::Continuar;
}

Seguir BlocoEtiquetaImagem(TFImprimeEtiqueta& janela)
{
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxReport3"));
    const QString arquivo = ConfiguracaoTexto(QStringLiteral("imagemproduto")).trimmed();
    // Without a picture configured the label prints the program's own default picture, also after a job
    // that printed the shop's. The label is the picture alone: its jobs are named after it.
    if (arquivo.isEmpty()) {
        R.object(QStringLiteral("Picture1")).setPicture(figuraGuardadaOtica(R, QStringLiteral("Picture1")));
        NomearPeloQueImprime({QStringLiteral("Imagem padrão")});
    } else {
        if (!CarregarLogoConfiguracao(R, {"Picture1"}))
            return Seguir::Sair;
        NomearPeloQueImprime({}, arquivo);
    }
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

// ---- The label option switch ----

namespace {

const QString OpcaoPrincipal = QStringLiteral("Etiqueta Principal");
const QString OpcaoOferta = QStringLiteral("Etiqueta de Oferta");

void abrirListaSelecionaOtica(TFImprimeEtiqueta& janela, int item)
{
    TFListaSelecionaProdutoEtiqueta& lista = vcl::ensureForm(FListaSelecionaProdutoEtiqueta, &janela);
    if (QAbstractButton* b = lista.RGOpcaoEtiqueta->button(item))
        b->setChecked(true);
    lista.exec();
}

} // namespace

Seguir ChaveOpcaoEtiqueta(TFImprimeEtiqueta& janela)
{
    const QString opcao = ConfiguracaoTexto(QStringLiteral("opcaoescolheretiqueta"));
    const QString& modelo = ContextoImpressao.ModeloImpressao;
    const QString mod26 = QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 26");
    const QString mod27 = QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 27");
    if (opcao == OpcaoPrincipal) {
        if (modelo == mod26) {
            blocos::AbrirCodigoBarrasDoProduto(janela);
            report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxR3por1MOD26"));
            barrasPeloTamanhoOtica(R, blocos::CampoProduto(janela, "codigobarra"), 3);
            PassoImpressaoPadrao(janela, R);
        } else if (modelo == mod27) {
            abrirListaSelecionaOtica(janela, 0);
        }
    } else if (opcao == OpcaoOferta) {
        const QString oferta = ConfiguracaoTexto(QStringLiteral("modeloetiquetaoferta"));
        if (oferta == QStringLiteral("21cm Largura x 29,7cm Altura = 16 Etiquetas")) {
            // Created on first use and kept: the sheet being composed stays for the next product.
            CompositorA4MOD3(&janela).exec();
        } else if (oferta == QStringLiteral("10cm Largura x 3cm  Altura = 1 Et. MOD4")) {
            abrirListaSelecionaOtica(janela, 1);
        }
    }
    // "Padrão" and any other text: nothing here. These two models have no block of their own, so the user is
    // told why their label did not print.
    if (opcao != OpcaoPrincipal && (modelo == mod26 || modelo == mod27))
        vcl::showMessage(QStringLiteral("O modelo \"%1\" só é impresso com a opção \"Etiqueta Principal\" em "
                                        "\"Impressão Principal\" na Configuração. Nenhuma etiqueta foi impressa.")
                             .arg(modelo));
    return Seguir::Continuar;
}

QList<QPair<int, BlocoModelo>> BlocosOticaA4()
{
    return {{80, &BlocoOticaEan128},    {83, &Bloco4x4MOD10},        {84, &BlocoOticaPreco},
            {85, &Bloco3x1MOD1},        {88, &BlocoOfertaA4Mod1},    {89, &BlocoOfertaA4Mod2},
            {93, &BlocoLogo3x1},        {156, &Bloco6x3MOD2},        {157, &BlocoGondolaMOD3},
            {159, &BlocoA422Etiquetas}, {160, &Bloco34x6},           {161, &Bloco35x45},
            {167, &BlocoEtiquetaImagem}};
}
