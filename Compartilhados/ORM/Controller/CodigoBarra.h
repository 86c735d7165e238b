// Internal barcodes of products: "0" + the product code, filled on the left with 9s to twelve digits, and
// the EAN-13 check digit; product 123 gets 9999999901232.
#pragma once

#include "Compartilhados/ORM/DTO/CodigoBarra.h"
#include "Compartilhados/ORM/vxInterface.h"

// A barcode DAO on DM1's connection.
std::shared_ptr<ivxDAO<TCodigoBarra>> CriarDAOCodigoBarra();
// The internal barcode of the product (13 digits).
QString CodigoBarraInterno(qint32 codproduto);
// Stores the product's internal barcode in codigobarra: true when a new row was written. A code that some
// product already has is shown in an alert ("Código de Barras ... Já Existe no Produto ...") and gives false.
// Database errors pass to the caller (EvxErro with the server's text).
bool GerarCodigoBarra(qint32 codproduto);
