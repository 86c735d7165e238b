/*
 * Fills the two A4 blocks. The seven-strip sheet copies each strip's product, price, weight, code
 * and expiry from the main window into numbered layout variables, shows the logo, line and memo
 * only on strips that have a product, and then hands the layout to the standard print step. The
 * twenty-label block only opens its composer. BlocosCompositoresA4 pairs both blocks with their
 * catalogue positions.
 */
#include "dispatch/BlocosCompositoresA4.h"

#include "a4/TFProdutosA4MOD4.h"
#include "dialogs/TFProdutosParaEtiquetaA4ComPeso.h"
#include "dispatch/BlocosGondola.h"
#include "dispatch/BlocosUmLayout.h"
#include "dispatch/PassoImpressao.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/report/Layout.h"
#include "platform/report/ReportError.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/TFImprimeEtiqueta.h"

#include <algorithm>
#include <iterator>

Seguir BlocoA47EtiqMOD1(TFImprimeEtiqueta& janela)
{
    // A cancelled picker returns Sair before any layout variable is touched.
    if (!blocos::Escolher(janela, SeletorProdutosA4ComPeso(&janela)))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frxRA47EtMOD1"));
    // Row n-1 holds strip n's five fields in the same order as nomes, so column c pairs with
    // nomes[c]: campos[2][1] is preco3 and becomes the variable "preco3".
    const QString* campos[7][5] = {
        {&janela.produto1, &janela.preco1, &janela.peso1, &janela.codigo1, &janela.validade1},
        {&janela.produto2, &janela.preco2, &janela.peso2, &janela.codigo2, &janela.validade2},
        {&janela.produto3, &janela.preco3, &janela.peso3, &janela.codigo3, &janela.validade3},
        {&janela.produto4, &janela.preco4, &janela.peso4, &janela.codigo4, &janela.validade4},
        {&janela.produto5, &janela.preco5, &janela.peso5, &janela.codigo5, &janela.validade5},
        {&janela.produto6, &janela.preco6, &janela.peso6, &janela.codigo6, &janela.validade6},
        {&janela.produto7, &janela.preco7, &janela.peso7, &janela.codigo7, &janela.validade7},
    };
    static const char* const nomes[5] = {"produto", "preco", "peso", "codigo", "validade"};
    const QString logo = ConfiguracaoTexto(QStringLiteral("imagemproduto")).trimmed();
    // Each strip used carries the shop's logo.
    if (std::any_of(std::begin(campos), std::end(campos), [](const auto& faixa) { return !faixa[0]->isEmpty(); }))
        ConfirmarEtiquetaSemLogo();
    for (int n = 1; n <= 7; ++n) {
        for (int c = 0; c < 5; ++c)
            R.setVariable(QLatin1String(nomes[c]) + QString::number(n), *campos[n - 1][c]);
        // Every strip's decoration is set on each run: a strip blank now shows nothing of an earlier sheet.
        const bool usada = !campos[n - 1][0]->isEmpty();
        report::LayoutObject& figura = R.object(QStringLiteral("Picture%1").arg(n));
        // If the layout rejects the logo file, the job stops with the error's text. Strips before
        // this one are already filled, but nothing prints.
        try {
            figura.setPictureFile(usada ? logo : QString());
        } catch (const report::Error& e) {
            vcl::showMessage(QString::fromUtf8(e.what()));
            return Seguir::Sair;
        }
        figura.setVisible(usada);
        R.object(QStringLiteral("Line%1").arg(n)).setVisible(usada);
        // Strip n's memo is Memo(35+n), so strip 1 uses Memo36 and strip 7 uses Memo42.
        R.object(QStringLiteral("Memo%1").arg(35 + n)).setVisible(usada);
    }
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

Seguir BlocoA420EtiqMOD1(TFImprimeEtiqueta& janela)
{
    // A fresh composer every run, freed afterwards, also when it fails.
    vcl::showModalForm(FProdutosA4MOD4, &janela);
    return Seguir::Continuar;
}

QList<QPair<int, BlocoModelo>> BlocosCompositoresA4()
{
    // These are the catalogue positions under which the dispatcher finds each block.
    return {{240, &BlocoA47EtiqMOD1}, {241, &BlocoA420EtiqMOD1}};
}
