/*
 * Print blocks for apparel tags. Most blocks open a product picker or prompt, pick a layout and
 * give passoConfeccao a closure that writes the window's typed fields, the product queries'
 * values, barcodes and logos into that layout. Values captured by the closure are fixed when the
 * block runs, while fields read through janela inside it are read again on each run. Two blocks
 * only run a form that does the whole job. The pickers fill the window's slot fields and queries,
 * so they must close before the layout is filled. BlocosConfeccao maps catalogue positions to
 * blocks, and several positions share one block.
 */
#include "dispatch/BlocosConfeccao.h"

#include "apparel/TFDadosEtiquetaTecido.h"
#include "apparel/TFEtiquetaDeComposicaoMOD2.h"
#include "apparel/TFEtiquetasComComposicao.h"
#include "apparel/TFProdutoEtiqueta8x6DuasCarreiras.h"
#include "apparel/TFReferenciaTamanho.h"
#include "dialogs/LookupProduto.h"
#include "dialogs/TFPecasParaEtiqueta.h"
#include "dialogs/TFProdutosEtiqueta3x1Grade.h"
#include "dialogs/TFProdutosEtiqueta3x1Preco.h"
#include "dialogs/TFProdutosParaEtiqueta2x1LogoTopo.h"
#include "dialogs/TFVerificaPrecoProdutoEtiqueta.h"
#include "dispatch/BlocosGondola.h"
#include "dispatch/PassoImpressao.h"
#include "dispatch/rules/EscolhaLayout.h"
#include "dispatch/rules/TextosDigitados.h"
#include "dispatch/rules/TextosEtiqueta.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Query.h"
#include "platform/report/Barcode.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutObject.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Dialogs.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QComboBox>
#include <functional>
#include <initializer_list>
#include <utility>

namespace {

// Every variable, picture and barcode of the block set again before each copy and before the preview.
int passoConfeccao(TFImprimeEtiqueta& janela, report::Layout& R, std::function<void(report::Layout&)> preparar,
                   OpcoesPassoImpressao opcoes = {})
{
    // The closure captures R by reference and takes preparar by move. PassoComPreparo's int result
    // is passed through, but every block here ignores it.
    return PassoComPreparo(janela, R, [&R, preparar = std::move(preparar)] { preparar(R); }, std::move(opcoes));
}

// A barcode drawn in the symbology its code fits; no code, no barcode.
void barraConfeccao(report::Layout& R, const QString& objeto, const QString& codigo)
{
    // Only the symbology and visibility change here, not the encoded data. BlocoReferencia5x75Mod2
    // sets the data just before calling this, and the other callers leave the object's data as it
    // is. An empty code still gets the symbology for length 0, but the barcode is hidden.
    report::LayoutObject& b = R.object(objeto);
    b.setSymbology(report::symbologyForLength(int(codigo.trimmed().size())));
    b.setVisible(!codigo.trimmed().isEmpty());
}

// A barcode encoding a typed text as it stands (Code 128).
void barraTextoConfeccao(report::Layout& R, const QString& objeto, const QString& texto)
{
    // Visibility tests the untrimmed text, so a text made only of spaces still shows a barcode.
    report::LayoutObject& b = R.object(objeto);
    b.setSymbology(report::Symbology::Code128);
    b.setBarcodeData(texto);
    b.setVisible(!texto.isEmpty());
}

// A null, inactive or empty query gives an empty string, so callers treat "no product in this
// slot" the same as an empty field. Otherwise the field is read from the query's current record.
QString campoConfeccao(const db::Query* q, const char* campo)
{
    if (!q || !q->isActive() || q->isEmpty())
        return {};
    return q->fieldByName(QLatin1String(campo)).asString();
}

// This uses the same three checks as campoConfeccao, so a slot counts as having a product exactly
// when its fields can be read.
bool temProdutoConfeccao(const db::Query* q)
{
    return q && q->isActive() && !q->isEmpty();
}

// The two-price tags print the price ("à prazo") and the resale price ("à vista") of each product chosen; a tag
// left without a product prints none.
bool precosDasVagas(TFImprimeEtiqueta& janela, std::initializer_list<const db::Query*> vagas)
{
    // Slots without a product are skipped. The first slot whose prices blocos::TemPrecos rejects
    // stops the loop, and the caller then ends the job with Sair before any layout is filled.
    for (const db::Query* q : vagas)
        if (temProdutoConfeccao(q) &&
            !blocos::TemPrecos(janela, {{"preco", "Preço À Prazo"}, {"precorevenda", "Preço À Vista"}}, q))
            return false;
    return true;
}

// ---- Reference and size labels ----

QString dataConfeccao(const QDateTime& data)
{
    // An invalid date prints as an empty variable instead of a formatted text.
    return data.isValid() ? rtl::formatDateTime(QStringLiteral("dd/mm/yyyy"), data) : QString();
}

// A typed price in money style ("R$ 59,90"); a price left empty prints nothing, not "R$" alone.
QString precoConfeccao(double preco)
{
    return TextoPrecoPositivo(rtl::Currency::fromDouble(preco));
}

} // namespace

Seguir BlocoTagsComposicao(TFImprimeEtiqueta& janela)
{
    // The form reads the model from the print context and runs the whole job; nothing comes back.
    FormularioComposicao(&janela).exec();
    // The result is always Continuar, however the form was closed.
    return Seguir::Continuar;
}

Seguir BlocoComposicaoMOD2(TFImprimeEtiqueta& janela)
{
    // The form previews the label itself; nothing comes back.
    FormularioComposicaoMOD2(&janela).exec();
    return Seguir::Continuar;
}

Seguir BlocoReferencia5x75Mod2(TFImprimeEtiqueta& janela)
{
    if (!blocos::Escolher(janela, CaixaReferenciaTamanho(&janela)))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxEtiqueta5cm75cm2EtiquetasMod2"));
    passoConfeccao(janela, R, [&janela](report::Layout& L) {
        L.setVariable(QStringLiteral("produto1"), janela.produto1);
        L.setVariable(QStringLiteral("produto2"), janela.produto2);
        L.setVariable(QStringLiteral("Tamanho1"), janela.tamanho1);
        L.setVariable(QStringLiteral("Tamanho2"), janela.tamanho2);
        L.setVariable(QStringLiteral("Cor1"), janela.cor01);
        L.setVariable(QStringLiteral("Cor2"), janela.cor02);
        L.setVariable(QStringLiteral("codigo01"), janela.codprod01);
        L.setVariable(QStringLiteral("codigo02"), janela.codprod02);
        L.setVariable(QStringLiteral("ref01"), janela.ref01);
        L.setVariable(QStringLiteral("ref02"), janela.ref02);
        L.setVariable(QStringLiteral("preco01"), precoConfeccao(janela.preco01));
        L.setVariable(QStringLiteral("preco02"), precoConfeccao(janela.preco02));
        // The barcode data is set first because barraConfeccao only picks the symbology from the
        // trimmed length and hides an empty code.
        L.object(QStringLiteral("BarCode1")).setBarcodeData(janela.codigobarra1);
        L.object(QStringLiteral("BarCode2")).setBarcodeData(janela.codigobarra2);
        barraConfeccao(L, QStringLiteral("BarCode1"), janela.codigobarra1);
        barraConfeccao(L, QStringLiteral("BarCode2"), janela.codigobarra2);
        blocos::FiguraConfigurada(L, {"Picture1", "Picture2"});
    });
    return Seguir::Continuar;
}

Seguir BlocoReferencia5x75Mod3(TFImprimeEtiqueta& janela)
{
    if (!blocos::Escolher(janela, CaixaReferenciaTamanho(&janela)))
        return Seguir::Sair;
    const bool manual = ConfiguracaoLigada(QStringLiteral("utilizardescricaomanualproduto"));
    // Read now: the descriptions the lookups show when the dialog closed.
    const TFReferenciaTamanho& dialogo = CaixaReferenciaTamanho(&janela);
    // With the manual-description setting on, the descriptions come from the typed fields.
    // Otherwise they are the texts the two lookups show.
    const QString descricao1 = manual ? janela.descricao1 : dialogo.etiquetas[0].cbbProdEtq->currentText();
    const QString descricao2 = manual ? janela.descricao2 : dialogo.etiquetas[1].cbbProdEtq->currentText();
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxEtiqueta5cm75cm2EtiquetasMod3"));
    // Both descriptions are captured by value, so every copy prints the texts read here. The other
    // fields are read from janela on each run.
    passoConfeccao(janela, R, [&janela, descricao1, descricao2](report::Layout& L) {
        L.setVariable(QStringLiteral("descricao"), descricao1);
        L.setVariable(QStringLiteral("descricao2"), descricao2);
        // The price typed in this job prints in both modes.
        L.setVariable(QStringLiteral("preco01"), precoConfeccao(janela.preco01));
        L.setVariable(QStringLiteral("preco02"), precoConfeccao(janela.preco02));
        L.setVariable(QStringLiteral("referencia1"), janela.ref01);
        L.setVariable(QStringLiteral("referencia2"), janela.ref02);
        L.setVariable(QStringLiteral("codprod01"), janela.codprod01);
        L.setVariable(QStringLiteral("codprod02"), janela.codprod02);
        // The codigo variables carry the barcode texts as plain text. The BarCode objects
        // themselves only get their symbology and visibility here.
        L.setVariable(QStringLiteral("codigo01"), janela.codigobarra1);
        L.setVariable(QStringLiteral("codigo02"), janela.codigobarra2);
        L.setVariable(QStringLiteral("cor1"), janela.cor01);
        L.setVariable(QStringLiteral("cor2"), janela.cor02);
        L.setVariable(QStringLiteral("TAM01"), janela.tamanho1);
        L.setVariable(QStringLiteral("TAM02"), janela.tamanho2);
        L.setVariable(QStringLiteral("setor01"), janela.setor01);
        L.setVariable(QStringLiteral("setor02"), janela.setor02);
        L.setVariable(QStringLiteral("data01"), dataConfeccao(janela.data1));
        L.setVariable(QStringLiteral("data02"), dataConfeccao(janela.data2));
        barraConfeccao(L, QStringLiteral("BarCode1"), janela.codigobarra1);
        barraConfeccao(L, QStringLiteral("BarCode2"), janela.codigobarra2);
        blocos::FiguraConfigurada(L, {"Picture1", "Picture2"});
    });
    return Seguir::Continuar;
}

// ---- Apparel tags of the three-slot reference dialog ----

namespace {

// One tag position of the three-slot reference dialog. These are pointers into one window's
// fields, so they stay valid only while that window exists.
struct SlotReferencia {
    const QString* referencia;
    const QString* refcliente;
    const QString* mesano;
    const QString* localexpo;
    const QString* cor;
    const QString* tamanho;
    const QString* siglacarregacao;
    const QString* sigladepartamento;
    const QString* siglasecao;
    const QString* parcelas;
    // The slot's product query, tested to see whether the slot holds a product and read for its
    // price.
    db::Query* consulta;
};

// Slot i takes the window's fields with suffix i+1 together with its QProduto(i+1)CodAltBarra
// query. The array is rebuilt on every call, so it always carries the window's current query
// pointers.
std::array<SlotReferencia, 3> slotsReferencia(TFImprimeEtiqueta& j)
{
    return {SlotReferencia{&j.referencia1, &j.refcliente1, &j.mesano1, &j.LOCAEXPO1, &j.cor01, &j.tamanho1,
                           &j.SIGLACARREGACAO1, &j.SIGLADEPARTAMENTO1, &j.SIGLASECAO1, &j.qtd_parcelas1,
                           j.QProduto1CodAltBarra},
            SlotReferencia{&j.referencia2, &j.refcliente2, &j.mesano2, &j.LOCAEXPO2, &j.cor02, &j.tamanho2,
                           &j.SIGLACARREGACAO2, &j.SIGLADEPARTAMENTO2, &j.SIGLASECAO2, &j.qtd_parcelas2,
                           j.QProduto2CodAltBarra},
            SlotReferencia{&j.referencia3, &j.refcliente3, &j.mesano3, &j.LOCAEXPO3, &j.cor03, &j.tamanho3,
                           &j.SIGLACARREGACAO3, &j.SIGLADEPARTAMENTO3, &j.SIGLASECAO3, &j.qtd_parcelas3,
                           j.QProduto3CodAltBarra}};
}

// Which texts a model prints beside each tag.
enum class TextosReferencia { Completos, Reduzidos };

// posicoes must be 1 to 3 because only three slots exist. Slot i fills the variables and BarCode
// object with suffix i+1.
Seguir tagsReferencia(TFImprimeEtiqueta& janela, const QString& layout, int posicoes, TextosReferencia textos)
{
    // When blocos::ModoConhecido is false, the block returns Continuar without opening a dialog or
    // printing.
    if (!blocos::ModoConhecido())
        return Seguir::Continuar;
    if (!blocos::Escolher(janela, SeletorProdutoEtiqueta8x6(&janela)))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(layout);
    // Reduzidos models never set the mesano, LOCALEXPO, SIGLACARREGACAO or SIGLASECAO variables.
    // Only Completos models fill those four.
    passoConfeccao(janela, R, [&janela, posicoes, textos](report::Layout& L) {
        const auto vagas = slotsReferencia(janela);
        for (int i = 0; i < posicoes; ++i) {
            const SlotReferencia& s = vagas[size_t(i)];
            const QString n = QString::number(i + 1);
            L.setVariable(QStringLiteral("refcliente") + n, *s.refcliente);
            L.setVariable(QStringLiteral("COR") + n, *s.cor);
            L.setVariable(QStringLiteral("tamanho") + n, *s.tamanho);
            L.setVariable(QStringLiteral("SIGLADEPARTAMENTO") + n, *s.sigladepartamento);
            if (textos == TextosReferencia::Completos) {
                L.setVariable(QStringLiteral("mesano") + n, *s.mesano);
                L.setVariable(QStringLiteral("LOCALEXPO") + n, *s.localexpo);
                L.setVariable(QStringLiteral("SIGLACARREGACAO") + n, *s.siglacarregacao);
                L.setVariable(QStringLiteral("SIGLASECAO") + n, *s.siglasecao);
            }
            // The tag's barcode is the supplier reference typed for this job.
            barraTextoConfeccao(L, QStringLiteral("BarCode") + n, *s.referencia);
        }
        // The logo setting is read inside the closure, so it is read again on each run.
        const QString logo = ConfiguracaoTexto(QStringLiteral("imagemproduto")).trimmed();
        // One logo per position the layout has (the narrow strip has none).
        for (int i = 0; i < posicoes; ++i)
            if (report::LayoutObject* figura = L.findObject(QStringLiteral("Picture%1").arg(i + 1)))
                figura->setPictureFile(logo);
    });
    return Seguir::Continuar;
}

} // namespace

Seguir BlocoLogoTopoMOD4(TFImprimeEtiqueta& janela)
{
    // Two positions, with every text filled.
    return tagsReferencia(janela, QStringLiteral("frxrprtEtDestacavel2x1LogoTopoMOD8"), 2, TextosReferencia::Completos);
}

Seguir BlocoEtiq10x75MOD5(TFImprimeEtiqueta& janela)
{
    return tagsReferencia(janela, QStringLiteral("FRXDUASETIQUETATAG10LARG750ALT"), 2, TextosReferencia::Completos);
}

Seguir BlocoEtq8x25Mod01(TFImprimeEtiqueta& janela)
{
    return tagsReferencia(janela, QStringLiteral("frx8X2DuasColl"), 2, TextosReferencia::Reduzidos);
}

Seguir Bloco105x6Mod2(TFImprimeEtiqueta& janela)
{
    // Three positions with reduced texts. This is the only caller that fills the third slot.
    return tagsReferencia(janela, QStringLiteral("frx105cmLarg6cmAlt3EtiqMod2"), 3, TextosReferencia::Reduzidos);
}

Seguir Bloco6x4MOD5(TFImprimeEtiqueta& janela)
{
    return tagsReferencia(janela, QStringLiteral("frx6Largura4Altura1etq"), 1, TextosReferencia::Reduzidos);
}

// The instalment text, for example parcelas "3" with price 90.00 gives "3X de R$" followed by 30
// formatted with the pattern "0.00". No space follows "R$". parcelas must parse to a positive
// whole number, which Bloco105x6Mod3 checks before calling.
QString TextoPrazoConfeccao(const QString& parcelas, rtl::Currency preco)
{
    return parcelas + QStringLiteral("X de R$") + rtl::formatCurr(QStringLiteral("0.00"), preco / parcelas.toInt());
}

Seguir Bloco105x6Mod3(TFImprimeEtiqueta& janela)
{
    if (!blocos::ModoConhecido())
        return Seguir::Continuar;
    if (!blocos::Escolher(janela, SeletorProdutoEtiqueta8x6(&janela)))
        return Seguir::Sair;
    // Both checks below run before the layout is touched, so an invalid slot stops the whole job
    // with nothing printed.
    const auto vagas = slotsReferencia(janela);
    if (!precosDasVagas(janela, {vagas[0].consulta, vagas[1].consulta, vagas[2].consulta}))
        return Seguir::Sair;
    // Each tag with a product needs a whole count of instalments, checked before anything prints.
    std::array<QString, 3> prazos;
    for (size_t i = 0; i < 3; ++i) {
        if (!temProdutoConfeccao(vagas[i].consulta))
            continue;
        const QString& parcelas = *vagas[i].parcelas;
        bool ok = false;
        // The count is trimmed before parsing, so " 3 " is accepted as 3. Text that fails to
        // parse, or any value below 1 such as "0", shows the message and ends the job.
        const int n = parcelas.trimmed().toInt(&ok);
        if (!ok || n < 1) {
            vcl::showMessage(QStringLiteral("Quantidade de Parcelas Inválida!"));
            return Seguir::Sair;
        }
        // The parsed number is passed back as text, so " 03" prints as "3".
        prazos[i] = TextoPrazoConfeccao(QString::number(n),
                                        vagas[i].consulta->fieldByName(QStringLiteral("preco")).asCurrency());
    }
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxEtq105x6"));
    // The tags' Code 128 barcodes read the vagas' own barcodes.
    passoConfeccao(janela, R, [prazos](report::Layout& L) {
        for (size_t i = 0; i < 3; ++i)
            L.setVariable(QStringLiteral("prazo%1").arg(i + 1), prazos[i]);
    });
    return Seguir::Continuar;
}

Seguir BlocoLogoTpMOD3(TFImprimeEtiqueta& janela)
{
    // These fields are cleared before any early return, so neither a cancelled run nor an unknown
    // mode can carry the previous job's months or references into this job.
    janela.mesano1.clear();
    janela.mesano2.clear();
    janela.referencia1.clear();
    janela.referencia2.clear();
    if (!blocos::ModoConhecido())
        return Seguir::Continuar;
    if (!blocos::Escolher(janela, SeletorProdutos2x1LogoTopo(&janela)))
        return Seguir::Sair;
    // A cancelled reference prompt ends the job: nothing prints.
    auto referencias = [&janela] {
        return vcl::inputQuery(QStringLiteral("Informe a Referência"),
                               QStringLiteral("informe a referência do primeiro produto"), janela.referencia1) &&
               vcl::inputQuery(QStringLiteral("Informe a Referência"),
                               QStringLiteral("informe a referência do segundo produto"), janela.referencia2);
    };
    OpcoesPassoImpressao opcoes;
    // In direct mode the reference prompts are handed to the print step as depoisDasCopias instead
    // of being asked here. In other modes they are asked now, and a cancel returns Continuar with
    // nothing printed.
    if (ContextoImpressao.TipoImpressaoAtual == ImpressaoDireta)
        opcoes.depoisDasCopias = referencias;
    else if (!referencias())
        return Seguir::Continuar;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxrprtEtDestacavel2x1LogoTopoMOD3"));
    passoConfeccao(
        janela, R,
        [&janela](report::Layout& L) {
            L.setVariable(QStringLiteral("mesano1"), janela.mesano1);
            L.setVariable(QStringLiteral("mesano2"), janela.mesano2);
            L.setVariable(QStringLiteral("tamanho1"), janela.tamanho1);
            L.setVariable(QStringLiteral("tamanho2"), janela.tamanho2);
            L.setVariable(QStringLiteral("referencia1"), janela.referencia1);
            L.setVariable(QStringLiteral("referencia2"), janela.referencia2);
            blocos::FiguraConfigurada(L, {"Picture1", "Picture2"});
        },
        opcoes);
    return Seguir::Continuar;
}

// ---- Detachable three-across tags ----

namespace {

// comLogo decides whether the three pictures get the configured logo. The other steps are the same
// for all four models.
Seguir destacavel3x1(TFImprimeEtiqueta& janela, const QString& layout, bool comLogo)
{
    if (!blocos::ModoConhecido())
        return Seguir::Continuar;
    if (!blocos::Escolher(janela, SeletorProdutos3x1Preco(&janela)))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutModelos(layout);
    passoConfeccao(janela, R, [&janela, comLogo](report::Layout& L) {
        if (comLogo)
            blocos::FiguraConfigurada(L, {"Picture1", "Picture2", "Picture3"});
        L.setVariable(QStringLiteral("tamanho1"), janela.tamanho1);
        L.setVariable(QStringLiteral("tamanho2"), janela.tamanho2);
        L.setVariable(QStringLiteral("tamanho3"), janela.tamanho3);
        // EAN-13 in the design; a slot's code of another length takes the symbology it fits.
        const db::Query* vagas[] = {janela.QProduto1, janela.QProduto2, janela.QProduto3};
        for (int i = 0; i < 3; ++i) {
            report::LayoutObject& b = L.object(QStringLiteral("BarCode%1").arg(i + 1));
            const QString codigo = campoConfeccao(vagas[i], "codigobarra").trimmed();
            // A design that already uses Code 128 keeps it. Any other barcode takes the symbology
            // for its trimmed code length. Visibility and data are left unchanged.
            if (b.symbology() != report::Symbology::Code128)
                b.setSymbology(report::symbologyForLength(int(codigo.size())));
        }
    });
    return Seguir::Continuar;
}

} // namespace

Seguir BlocoDestacavel3Logo(TFImprimeEtiqueta& janela)
{
    return destacavel3x1(janela, QStringLiteral("frxR10x6Destacavel3Etiquetas"), true);
}

Seguir BlocoDestacavel3Mod2(TFImprimeEtiqueta& janela)
{
    return destacavel3x1(janela, QStringLiteral("frxR10x6Destacavel3EtiquetasMod2"), false);
}

Seguir BlocoDestacavel3Mod4(TFImprimeEtiqueta& janela)
{
    return destacavel3x1(janela, QStringLiteral("frxR10x6Destacavel3EtiquetasMod4"), false);
}

Seguir BlocoDestacavel3Mod3(TFImprimeEtiqueta& janela)
{
    return destacavel3x1(janela, QStringLiteral("frxR10x6Destacavel3EtiquetasMod3"), true);
}

Seguir BlocoGrade4x4MOD12(TFImprimeEtiqueta& janela)
{
    // A cancelled grade picker prints nothing, never the slots of the last confirmed pick.
    if (!blocos::Escolher(janela, SeletorProdutos3x1Grade(&janela)))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxREtiqueta3x1ComLogoMOD1"));
    // The grade variables take the window's size fields. Each barcode gets the symbology of its
    // slot's code and is hidden when the slot has no product.
    passoConfeccao(janela, R, [&janela](report::Layout& L) {
        L.setVariable(QStringLiteral("grade1"), janela.tamanho1);
        L.setVariable(QStringLiteral("grade2"), janela.tamanho2);
        L.setVariable(QStringLiteral("grade3"), janela.tamanho3);
        const db::Query* vagas[] = {janela.QProduto1, janela.QProduto2, janela.QProduto3};
        for (int i = 0; i < 3; ++i)
            barraConfeccao(L, QStringLiteral("BarCode%1").arg(i + 1), campoConfeccao(vagas[i], "codigobarra"));
    });
    return Seguir::Continuar;
}

Seguir BlocoDestacavel105x6(TFImprimeEtiqueta& janela)
{
    // No dialog of its own: an earlier job's cancel never stops it.
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frxREtiquetaDestacavel3x1"));
    // The code is read from ZQuery1 once, before printing. All three barcodes share it and are
    // hidden together when it is empty.
    const QString codigo = campoConfeccao(janela.ZQuery1, "codigobarra");
    passoConfeccao(janela, R, [codigo](report::Layout& L) {
        L.setVariable(QStringLiteral("NOMEEMPRESA"), ConfiguracaoTexto(QStringLiteral("razaosocialnomealternativo")));
        for (const char* nome : {"BarCode1", "BarCode2", "BarCode3"})
            barraConfeccao(L, QLatin1String(nome), codigo);
    });
    return Seguir::Continuar;
}

Seguir BlocoComposicao94x8(TFImprimeEtiqueta& janela)
{
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frxR10x6ComComposicao"));
    passoConfeccao(janela, R, [&janela](report::Layout& L) {
        // The alternative issuer of the settings, else the shop's own.
        QString emitente = ConfiguracaoTexto(QStringLiteral("razaosocialnomealternativo")).trimmed();
        // The name and the CNPJ fall back separately, so a configured alternative name can print
        // beside the shop's own CNPJ when no alternative CNPJ is set.
        QString cnpj = ConfiguracaoTexto(QStringLiteral("cnpjcpfalternativo")).trimmed();
        if (emitente.isEmpty())
            emitente = campoConfeccao(janela.ZQuery1, "nomefantasiaemitente");
        if (cnpj.isEmpty())
            cnpj = campoConfeccao(janela.ZQuery1, "cnpjcpfemitente");
        L.setVariable(QStringLiteral("emitente"), emitente);
        L.setVariable(QStringLiteral("cnpj"), cnpj);
        L.setVariable(QStringLiteral("composicao"), QuebrarComposicao(campoConfeccao(janela.ZQuery1, "composicaoetiqueta")));
    });
    return Seguir::Continuar;
}

// ---- Two-across and fabric tags ----

Seguir BlocoTecido10x5(TFImprimeEtiqueta& janela)
{
    // The flag is reset first, so the check after the dialog reads only what this run left.
    janela.cancelado = false;
    CaixaDadosEtiquetaTecido().exec();
    // Cancelled: nothing is loaded and nothing prints.
    if (janela.cancelado)
        return Seguir::Continuar;
    // The job uses the options SemLimparCampos gives instead of the defaults.
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frx10x5Tecido"));
    OpcoesPassoImpressao opcoes = SemLimparCampos();
    // The picture is read once, before anything prints: an unreadable file stops the job with its name.
    for (int i = 1; i <= 4; ++i)
        R.object(QStringLiteral("Picture%1").arg(i)).setPictureFile(janela.caminhoimg);
    // The typed fields are read from janela on each run. The four pictures were already set above
    // and are not set again.
    passoConfeccao(
        janela, R,
        [&janela](report::Layout& L) {
            L.setVariable(QStringLiteral("marca"), janela.marca);
            L.setVariable(QStringLiteral("cnpj"), janela.CNPJ);
            L.setVariable(QStringLiteral("composicao"), janela.auxcomposicao);
            L.setVariable(QStringLiteral("tamanho"), janela.tamanho);
            L.setVariable(QStringLiteral("fabricacao"), janela.fabricacao);
            L.setVariable(QStringLiteral("referencia"), janela.ref1);
        },
        opcoes);
    return Seguir::Continuar;
}

Seguir BlocoLogoTpMOD6(TFImprimeEtiqueta& janela)
{
    // A cancelled size prompt returns Continuar with nothing printed.
    if (!vcl::inputQuery(QStringLiteral("Informe o tamanho"), QStringLiteral("Tamanho: "), janela.tamanho))
        return Seguir::Continuar;
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frxREtDestacavel2x1MOD5"));
    // The code is read once from ZQuery1's current record and shared by both barcodes.
    const QString codigo = campoConfeccao(janela.ZQuery1, "codigobarra");
    passoConfeccao(janela, R, [&janela, codigo](report::Layout& L) {
        L.setVariable(QStringLiteral("cnpjcpf"), ConfiguracaoTexto(QStringLiteral("cnpjcpfalternativo")));
        L.setVariable(QStringLiteral("tamanho"), janela.tamanho);
        barraConfeccao(L, QStringLiteral("BarCode1"), codigo);
        barraConfeccao(L, QStringLiteral("BarCode2"), codigo);
    });
    return Seguir::Continuar;
}

Seguir BlocoLogoTpMOD7(TFImprimeEtiqueta& janela)
{
    TFVerificaPrecoProdutoEtiqueta& dialogo = CaixaVerificaPrecoProdutoEtiqueta(&janela);
    // The dialog starts from the product's price, or from an empty Currency when ZQuery1 holds no
    // product.
    dialogo.precoProduto = temProdutoConfeccao(janela.ZQuery1)
                               ? janela.ZQuery1->fieldByName(QStringLiteral("preco")).asCurrency()
                               : rtl::Currency();
    dialogo.exec();
    // The dialog's cancel flag is copied into the window before the check.
    janela.cancelado = dialogo.cancelado;
    if (dialogo.cancelado)
        return Seguir::Continuar;
    // A first value the dialog did not give prints as empty.
    janela.valor1etiqueta = dialogo.valor1etiqueta.value_or(QString());
    janela.valor2etiqueta = dialogo.valor2etiqueta;
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frxREtDest2x1LogoTpMOD7"));
    const QString alternativo = campoConfeccao(janela.ZQuery1, "codalternativoa");
    passoConfeccao(janela, R, [&janela, alternativo](report::Layout& L) {
        blocos::FiguraConfigurada(L, {"Picture1", "Picture2"});
        L.setVariable(QStringLiteral("valor1"), janela.valor1etiqueta);
        L.setVariable(QStringLiteral("valor2"), janela.valor2etiqueta);
        // The barcodes show only when the product has an alternative code. Their data is not set
        // here.
        for (const char* nome : {"BarCode1", "BarCode2"})
            L.object(QLatin1String(nome)).setVisible(!alternativo.trimmed().isEmpty());
    });
    return Seguir::Continuar;
}

Seguir BlocoDestacavel10x8(TFImprimeEtiqueta& janela)
{
    if (!blocos::Escolher(janela, SeletorProdutos2x1LogoTopo(&janela)))
        return Seguir::Sair;
    // Prices are checked only after the picker closes, since the checked slots are the product
    // queries it filled.
    if (!precosDasVagas(janela, {janela.QProduto1, janela.QProduto2}))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frx10x8Destacavel2Etiquetas"));
    passoConfeccao(janela, R, [&janela](report::Layout& L) {
        L.setVariable(QStringLiteral("tamanho01"), janela.tamanho1);
        L.setVariable(QStringLiteral("tamanho02"), janela.tamanho2);
        L.setVariable(QStringLiteral("cor01"), janela.cor01);
        L.setVariable(QStringLiteral("cor02"), janela.cor02);
        barraConfeccao(L, QStringLiteral("BarCode1"), campoConfeccao(janela.QProduto1, "codigobarra"));
        barraConfeccao(L, QStringLiteral("BarCode2"), campoConfeccao(janela.QProduto2, "codigobarra"));
    });
    return Seguir::Continuar;
}

Seguir BlocoPecas11x4MOD1(TFImprimeEtiqueta& janela)
{
    // The flag is reset before the dialog. Unlike the fabric tag, a cancel here returns Sair.
    janela.cancelado = false;
    CaixaPecasParaEtiqueta(&janela).exec();
    if (janela.cancelado)
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frxREtiqueta11x4MOD1"));
    passoConfeccao(janela, R, [&janela](report::Layout& L) {
        L.setVariable(QStringLiteral("numeropecas"), janela.numeropecas);
        L.setVariable(QStringLiteral("pecas1"), janela.pecas1);
        L.setVariable(QStringLiteral("pecas2"), janela.pecas2);
    });
    return Seguir::Continuar;
}

Seguir BlocoEt8x5MOD5(TFImprimeEtiqueta& janela)
{
    // A cancelled prompt prints nothing.
    if (!vcl::inputQuery(QStringLiteral("Informe o tamanho"), QStringLiteral("Tamanho: "), janela.tamanho) ||
        !vcl::inputQuery(QStringLiteral("Informe a referência"), QStringLiteral("Referência: "), janela.referencia1))
        return Seguir::Continuar;
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frxREt8x5MOD5"));
    passoConfeccao(janela, R, [&janela](report::Layout& L) {
        L.setVariable(QStringLiteral("emitente"), ConfiguracaoTexto(QStringLiteral("razaosocialnomealternativo")));
        // "Ref:" is joined with no space, so a reference "A12" prints "Ref:A12".
        L.setVariable(QStringLiteral("referencia"), QStringLiteral("Ref:") + janela.referencia1);
        L.setVariable(QStringLiteral("tamanho"), janela.tamanho);
    });
    return Seguir::Continuar;
}

// Each pair is a catalogue position and its block. Six positions share BlocoTagsComposicao, whose
// form reads the model from the print context, and four share BlocoComposicaoMOD2.
QList<QPair<int, BlocoModelo>> BlocosConfeccao()
{
    // "... Tag 4x1", "... MOD 6", "5cm ... Tag", "3,3cm ... Comp.", "... MOD 2", "... MOD 3".
    return {{90, &BlocoTagsComposicao},  {91, &BlocoTagsComposicao},  {92, &BlocoTagsComposicao},
            {107, &BlocoTagsComposicao}, {128, &BlocoTagsComposicao}, {168, &BlocoTagsComposicao},
            {63, &BlocoReferencia5x75Mod2}, {65, &BlocoReferencia5x75Mod3},
            {144, &BlocoLogoTpMOD3}, {145, &BlocoLogoTopoMOD4}, {146, &BlocoEtiq10x75MOD5},
            {147, &BlocoEtq8x25Mod01}, {148, &Bloco105x6Mod2}, {149, &Bloco105x6Mod3}, {150, &Bloco6x4MOD5},
            {151, &BlocoComposicaoMOD2}, {207, &BlocoComposicaoMOD2}, {208, &BlocoComposicaoMOD2},
            {209, &BlocoComposicaoMOD2},
            {202, &BlocoDestacavel3Logo}, {203, &BlocoDestacavel3Mod2}, {204, &BlocoDestacavel3Mod4},
            {205, &BlocoDestacavel3Mod3}, {206, &BlocoGrade4x4MOD12}, {219, &BlocoDestacavel105x6}, {245, &BlocoComposicao94x8},
            {200, &BlocoTecido10x5}, {210, &BlocoLogoTpMOD6}, {212, &BlocoLogoTpMOD7},
            {221, &BlocoDestacavel10x8}, {222, &BlocoPecas11x4MOD1}, {239, &BlocoEt8x5MOD5}};
}
