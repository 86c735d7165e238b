/*
 * Drives the Yes/No questions that pick a campaign poster, calling back through InteracaoCampanha
 * to ask, to read the free text and to print. LayoutCartaz maps each poster to its layout name.
 * The direct sequence asks Black Friday, Liquida Tudo, free text, then anniversary, and stops at
 * the first of these answered Yes. The exception is a cancelled free text, which moves on to the
 * anniversary question. The preview sequence asks only the Black Friday and free-text questions.
 */
#include "dispatch/rules/SequenciaCampanha.h"

#include "platform/rtl/Text.h"

namespace {

const QString Titulo = QStringLiteral("Confirmar "); // the trailing blank is the window's title as shops know it

const QString PerguntaBlackFriday = QStringLiteral("Deseja Imprimir Etiqueta Black Friday?");
const QString PerguntaCampoLivre = QStringLiteral("Deseja Imprimir Etiqueta de Campo Livre?");

// Q6 and the text; true when the free-text poster was printed.
bool CartazCampoLivre(const InteracaoCampanha& i)
{
    // The background is asked before the text, so a later cancel still follows the background
    // question. The text is uppercased before printing.
    const bool fundoPreto = i.perguntar(QStringLiteral("Deseja Imprimir com Fundo Preto?"), Titulo);
    QString texto;
    if (!i.pedirTexto(texto))
        return false;
    i.imprimir(fundoPreto ? CartazCampanha::CampoLivreFundoPreto : CartazCampanha::CampoLivreFundoBranco,
               rtl::ansiUpperCase(texto));
    return true;
}

} // namespace

QString LayoutCartaz(CartazCampanha cartaz)
{
    switch (cartaz) {
    case CartazCampanha::BlackFriday:
        return QStringLiteral("frxReportBlackFriday");
    case CartazCampanha::LiquidaTudo:
        return QStringLiteral("frxLiquidaTudo");
    case CartazCampanha::LiquidaTudoInclinado:
        return QStringLiteral("frxLiquidaTudoInclinado");
    case CartazCampanha::CampoLivreFundoPreto:
        return QStringLiteral("frxReportBlackFridayMOD2");
    case CartazCampanha::CampoLivreFundoBranco:
        return QStringLiteral("frxReportBlackFridayMOD2Branco");
    case CartazCampanha::Aniversario:
        return QStringLiteral("frxReportMesAniversario");
    }
    // Reached only for a value outside the enum; gives an empty name.
    return {};
}

void SequenciaCampanhaDireta(bool mobile, const InteracaoCampanha& i)
{
    // Short-circuit: a mobile request prints Black Friday without calling perguntar.
    if (mobile || i.perguntar(PerguntaBlackFriday, Titulo)) {
        i.imprimir(CartazCampanha::BlackFriday, {});
        return;
    }
    // A Yes here ends the sequence after its two sub-questions. Each sub-question prints on its
    // own, so both, one or neither poster may print. The second one uses the title without the
    // trailing blank.
    if (i.perguntar(QStringLiteral("Deseja Imprimir Etiqueta Liquida Tudo?"), Titulo)) {
        if (i.perguntar(QStringLiteral("Deseja Imprimir Etiqueta Liquida Tudo Normal?"), Titulo))
            i.imprimir(CartazCampanha::LiquidaTudo, {});
        if (i.perguntar(QStringLiteral("Deseja imprimir Etiqueta Liquida Tudo inclinada?"),
                        QStringLiteral("Confirmar")))
            i.imprimir(CartazCampanha::LiquidaTudoInclinado, {});
        return;
    }
    // A cancelled free text falls through to the anniversary question, the same as a No.
    if (i.perguntar(PerguntaCampoLivre, Titulo) && CartazCampoLivre(i))
        return;
    if (i.perguntar(QStringLiteral("Deseja Imprimir Etiqueta Aniversário?"), Titulo))
        i.imprimir(CartazCampanha::Aniversario, {});
}

void SequenciaCampanhaVisualizacao(const InteracaoCampanha& i)
{
    if (i.perguntar(PerguntaBlackFriday, Titulo)) {
        i.imprimir(CartazCampanha::BlackFriday, {});
        return;
    }
    // The free-text result is ignored; the preview ends either way.
    if (i.perguntar(PerguntaCampoLivre, Titulo))
        CartazCampoLivre(i);
}
