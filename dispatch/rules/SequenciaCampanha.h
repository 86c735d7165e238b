// The questions of the campaign poster ("Black Friday" button): which of six posters to print, asked as
// Yes/No questions one after the other. Kept apart from the windows so every path is tested with scripted
// answers; the block gives the ways to ask and to print.
#pragma once

#include <QString>
#include <functional>

enum class CartazCampanha {
    BlackFriday,           // frxReportBlackFriday
    LiquidaTudo,           // frxLiquidaTudo
    LiquidaTudoInclinado,  // frxLiquidaTudoInclinado
    CampoLivreFundoPreto,  // frxReportBlackFridayMOD2
    CampoLivreFundoBranco, // frxReportBlackFridayMOD2Branco
    Aniversario,           // frxReportMesAniversario
};

// The layout name of a poster.
QString LayoutCartaz(CartazCampanha cartaz);

struct InteracaoCampanha {
    // A Yes/No question with its window title; true for Yes.
    std::function<bool(const QString& pergunta, const QString& titulo)> perguntar;
    // The free text of the free-text poster; false when the user cancelled.
    std::function<bool(QString& texto)> pedirTexto;
    // Prints (or previews) one poster; `textoLivre` is the heading of the free-text posters, in capitals.
    std::function<void(CartazCampanha cartaz, const QString& textoLivre)> imprimir;
};

// Direct printing. For a request of the mobile queue the first question is not asked and counts as Yes.
// When every question of a round is answered No the sequence ends without printing, so a user who wants
// none of the posters is never held in the questions.
void SequenciaCampanhaDireta(bool mobile, const InteracaoCampanha& interacao);

// Preview: the Black Friday poster or the free-text poster only.
void SequenciaCampanhaVisualizacao(const InteracaoCampanha& interacao);
