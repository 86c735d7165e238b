// Blocks of the models that print the current product on one layout (small labels, three-across rows of the
// same product, A4 sign, size and logo labels, composition and 4 x 7 tags) and of the shelf labels with two
// or three prices, the 8 x 3 cm label, the MOD 24 strips and the MOD4 label with its footer, which pick
// their layout by barcode length.
#pragma once

#include "dispatch/Imprimir.h"
#include "dispatch/rules/TextosEtiqueta.h"

#include <QList>
#include <QPair>

#include <initializer_list>

namespace db {
class Query;
}
namespace report {
class Layout;
}

// Every block of these groups with its catalogue position.
QList<QPair<int, BlocoModelo>> BlocosUmLayout();      // BlocosUmLayout.cpp
QList<QPair<int, BlocoModelo>> BlocosGondolaPrecos(); // BlocosGondolaPrecos.cpp

// ---- BlocosGondolaPrecos.cpp ----
Seguir BlocoGondola2Precos(TFImprimeEtiqueta& janela);
Seguir BlocoGondola3Precos(TFImprimeEtiqueta& janela);
Seguir BlocoGondola8x3(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD24(TFImprimeEtiqueta& janela);
Seguir BlocoGondolaMOD4Rodape(TFImprimeEtiqueta& janela);
// The three-price texts of the current product (`textoetiqueta1..3`, `precoetiqueta1..3`), its quantity
// prices read from the database.
void PrepararTresPrecos(TFImprimeEtiqueta& janela);
// The first two quantity rows of a product, reopening the quantity-price query (`QListaPrecosPorUnidadeProduto`).
QList<PrecoPorQuantidade> LerPrecosPorQuantidade(db::Query& consulta, qint64 codproduto);

// ---- BlocosUmLayout.cpp ----
// The shop's logo (`imagemproduto`) into the layout's named pictures; an empty path clears them. A file that
// cannot be read is told, naming it: false then, and nothing should print.
bool CarregarLogoConfiguracao(report::Layout& R, std::initializer_list<const char*> figuras);
// For a label made around the shop's logo: with no logo set its place would print blank, so that is asked once
// per print, naming the model and where the logo is set ("Sim" prints without it). "Não", or the phone queue,
// where nobody answers, ends the job with nothing printed (report::DeclinedLabel).
void ConfirmarEtiquetaSemLogo();
// ConfirmarEtiquetaSemLogo, then CarregarLogoConfiguracao.
bool LogoDaEtiqueta(report::Layout& R, std::initializer_list<const char*> figuras);
// Every model whose block is the standard print step on its own layout, by the print context's model name.
Seguir BlocoUmLayoutPadrao(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD7(TFImprimeEtiqueta& janela);
Seguir BlocoEtiqueta4CodBarras(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD12(TFImprimeEtiqueta& janela);
Seguir BlocoEtiquetaTamanho(TFImprimeEtiqueta& janela);
Seguir BlocoEtiquetaLogo(TFImprimeEtiqueta& janela);
Seguir BlocoEtiquetaComposicao(TFImprimeEtiqueta& janela);
Seguir BlocoEtiqueta8x6Dois(TFImprimeEtiqueta& janela);
Seguir BlocoEtiquetaOtica(TFImprimeEtiqueta& janela);
Seguir BlocoEtiqueta5x3MOD02(TFImprimeEtiqueta& janela);
Seguir BlocoEtiqueta11x3(TFImprimeEtiqueta& janela);
Seguir BlocoTag4x7(TFImprimeEtiqueta& janela);
Seguir BlocoTag4x7MOD2(TFImprimeEtiqueta& janela);
