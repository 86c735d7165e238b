// Blocks of the first models of the chain: a two-label gondola strip, the 10 x 7,5 cm price label that asks
// how to print, the instalment-price labels that ask the terms and the layout, and the 5 x 3 cm label.
#pragma once

#include "dispatch/Imprimir.h"

#include <QList>
#include <QPair>

// Every block of this group with its catalogue position.
QList<QPair<int, BlocoModelo>> BlocosEscolha();

Seguir BlocoGondolaDividida(TFImprimeEtiqueta& janela); // "10cm Largura x 3cm Altura = 2 Etiquetas Mod 2"
Seguir BlocoPreco10x75(TFImprimeEtiqueta& janela);      // "10cm Largura x 7,5cm Altura = 1 Etiquetas"
Seguir BlocoPrecoAPrazo(TFImprimeEtiqueta& janela);     // "Gondola ou 3 Carreiras Preco a Prazo"
Seguir BlocoEtiqueta5x3(TFImprimeEtiqueta& janela);     // "5cm Largura x 3cm Altura = 1 Etiquetas"

// Answers of the two choice questions (buttons counted from 1).
inline constexpr int RespostaSomentePreco = 1; // 10 x 7,5: "Somente\rPreço"
inline constexpr int RespostaCompleto = 2;     // 10 x 7,5: "Completo"
inline constexpr int Resposta3Etiquetas = 1;   // instalments: "3 Etiquetas"
inline constexpr int RespostaGondola = 2;      // instalments: "Gondola"

// Font size of the description on the complete 10 x 7,5 cm label: large for a short description.
int TamanhoFonteDescricao10x75(const QString& descricao);
