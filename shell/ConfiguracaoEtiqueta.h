// The label settings row: table `imprimeetiqueta` holds one row with every label-printing choice of the shop.
// The program opens the whole table and works on its first row; when the table is empty a default row is
// inserted (model "10cm Largura x 3cm  Altura = 1 Etiqueta", mode "Impressão Direta", the database defaults
// for the rest).
#pragma once

#include "platform/db/Table.h"

// Opens (or reopens) `tabela` on `imprimeetiqueta` with cached updates, and inserts the default row when the
// table is empty. Throws db::Error.
void AbrirConfiguracaoEtiqueta(db::Table& tabela);
