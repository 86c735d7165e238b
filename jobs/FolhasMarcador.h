// The A4 sheets of marked products: which sheet a model prints, how many positions a page holds, and what
// each position shows. Positions are numbered from 1 row by row, left to right, top to bottom; a position
// without a product gets the blank values, so nothing of an earlier page shows on a short last page.
#pragma once

#include "platform/rtl/Currency.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace report {
class Layout;
}

enum class FolhaMarcador { Preco65, DoisPrecos65, Figura30, Moldura24 };

struct ProdutoMarcado {
    qint64 codproduto = 0;
    QString codigobarra;
    QString descricao;
    rtl::Currency preco;
};

// The sheet of a print-context model; none for any other model.
std::optional<FolhaMarcador> FolhaDoModelo(const QString& modelo);
int PosicoesFolha(FolhaMarcador folha);
QString LayoutFolha(FolhaMarcador folha); // the component name of the form's layout

// Texts of the two-price sheet: term price = price + 10 %; above 50 five instalments, else three.
QString TextoAVista(rtl::Currency preco);
QString TextoAPrazo(rtl::Currency preco);
QString TextoParcela(rtl::Currency preco);

// The barcode of position k of a 65-label sheet (BarCode<k>) in the symbology its code's length takes, an EAN-8
// too; the layout hides the barcode of an empty position.
void SimbologiaDaPosicao(report::Layout& layout, int k, const QString& codigo);

// Sets the variables (and, on the picture sheet, the picture) of position `k`; `produto` null = blank.
// `figura` is the picture every filled position of the picture sheet shows (null image: none).
void PreencherPosicao(report::Layout& layout, FolhaMarcador folha, int k, const ProdutoMarcado* produto,
                      const QImage& figura);

// Fills the sheet page after page and hands each page to `imprimirPagina` (which prints or previews it).
// Given `conferirPagina`, every page is first filled and handed to it, and nothing prints when it throws (a
// "Não" to the last sheet). Returns the number of pages.
int ImprimirFolhas(report::Layout& layout, FolhaMarcador folha, const std::vector<ProdutoMarcado>& produtos,
                   const QImage& figura, const std::function<void(report::Layout&)>& imprimirPagina,
                   const std::function<void(report::Layout&)>& conferirPagina = {});

// Asks now what printing the layout's filled page to `impressora` would ask (once per cause in the print under
// way, report::ScopedPrintRun) and throws as that print would for a page it would not send; sends nothing.
void ConferirParaImpressora(report::Layout& layout, const QString& impressora);
