// Which layout a label model prints for a product: by the length of its barcode (most models hold one
// layout per length), and for the gondola label also by the black background and the promotion price.
// Pure rules, so every case is tested without a window or a printer.
#pragma once

#include "platform/report/Barcode.h"

#include <QString>
#include <optional>

// What a model prints for a short barcode (below 8 characters, which includes none at all).
enum class CasoCurto {
    Nenhum,    // nothing: the model has no layout without barcode
    AbaixoDe8, // lengths 0 to 7
    SoVazio,   // only a product without barcode (length 0)
};

// One layout per barcode length a model supports; an empty name means "not supported".
struct LayoutsPorTamanho {
    QString curto;    // no barcode printed
    QString ean8;     // 8 digits, EAN-8
    QString upca;     // 12 digits, UPC-A
    QString ean13;    // 13 digits, EAN-13
    QString code128c; // 14 digits, Code 128 subset C
};

// The layout for a barcode length; empty when the model prints nothing for it (9 to 11, 15 and more, or a
// short barcode outside the model's short case).
QString LayoutPorTamanho(int tamanho, CasoCurto curto, const LayoutsPorTamanho& layouts);

// ---- Gondola label "10cm Largura x 3cm  Altura = 1 Etiqueta" ----

// How the gondola block got to its layout.
enum class CaminhoGondola {
    FundoPreto,         // black background offered and accepted
    FundoPretoRecusado, // black background offered and declined: normal layouts, promotion not looked at
    Normal,             // no black background offered: the promotion decides
};

// Answers of the promotion price question (buttons of the question, counted from 1).
inline constexpr int PrecoPromocao = 1;
inline constexpr int PrecoAntigo = 2;

struct EscolhaGondola {
    QString layout;
    // Value for the layout's `TipoPreco` (0 or 1: current price, 2: price before the promotion); none for
    // the layouts that always print the current price.
    std::optional<int> TipoPreco;
};

// The layout of the gondola label; none when the length prints nothing. `escolhaPreco` is the answer of the
// promotion question, 0 when it was not asked.
std::optional<EscolhaGondola> EscolherLayoutGondola(int tamanho, CaminhoGondola caminho, bool promocao,
                                                    int escolhaPreco);

// ---- "Gôndola Lei" (price per unit of measure) ----

// The layout of the shelf-law label: with barcode for codes of 8 to 14 characters, else without.
QString LayoutGondolaLei(int tamanho);

// ---- Three labels with a free message ----

// Font size of the message: the longer the text, the smaller; a short text in capitals is set a little
// smaller than one in mixed case, since capitals are wider.
int TamanhoFonteMensagem(const QString& mensagem);
