// What the picker and search tests share: a small shop (the print tests' shop plus products whose texts
// carry digits, hyphens, a % and an _), and the user's gestures on a picker's slots.
#pragma once

#include "tests/dispatch/LojaTeste.h"

#include <QString>

class QLineEdit;
class QWidget;
class LookupProduto;

namespace seletoresteste {

inline constexpr int CodCamisa = 105;   // "CAMISA 1020 AZ-3", alternative code "cam-10", barcode "12%34"
inline constexpr int CodBlusa = 106;    // "BLUSA REF 12-40 M", alternative code "BL-1240", EAN-13 7894900011517
inline constexpr int CodParafuso = 107; // "PARAFUSO SEXTAVADO"
inline constexpr int CodParafuso38 = 108; // "Parafuso 3/8"
inline constexpr int CodDesconto = 109; // "DESCONTO 10% A_VISTA"

// The print tests' shop with the products above added.
lojateste::Loja* CriarLoja(const QString& prefixo);

// Types `texto` into the edit as a user would and leaves it with Tab (its exit runs).
void Digitar(QLineEdit* edit, const QString& texto);
// Puts the focus on a control and leaves it with Tab.
void PassarPor(QWidget* controle);
// Chooses the row of a lookup whose text is `descricao`, as a click in its list does, and leaves it.
void Escolher(LookupProduto* lookup, const QString& descricao);

} // namespace seletoresteste
