// The label dispatcher: prints the product of the current row of the main window's product list with the
// model of the print context. After a short preamble (the row read again, the promotion query reopened, the
// product found again) every model block whose catalogue name equals the model runs, in catalogue order;
// the label option switch runs for every model at its place. A name without a block prints nothing.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TFImprimeEtiqueta;

// What a block tells the chain: go on with the next entries, or leave the dispatcher now.
enum class Seguir { Continuar, Sair };

using BlocoModelo = Seguir (*)(TFImprimeEtiqueta& janela);

// The blocks built so far, by catalogue position (a block serving several names stands at each of them).
const QHash<int, BlocoModelo>& BlocosModelos();
// Catalogue positions that two block groups both claim (one would silently hide the other): none, sorted.
QList<int> PosicoesComMaisDeUmBloco();
// The statement that runs for every model, right after catalogue position PosicaoOpcaoEtiqueta.
Seguir ChaveOpcaoEtiqueta(TFImprimeEtiqueta& janela);

// Prints or previews the current product. `imprimi` is the length of its barcode (0 when it has none).
// Returns false when nothing was started: another label job is still running, or the product is gone.
// Errors of queries, dialogs and layouts reach the caller. A label whose barcode cannot be encoded is not sent:
// the user is told which product and code; a mobile request gets the report::BarcodeError naming them.
bool ImprimirEtiqueta(TFImprimeEtiqueta& janela, int imprimi);

// The jobs of the print under way name `assunto` (the products a picker gave its labels, or the sheet) after
// the model, in place of the main window's product, until the print ends. Nothing outside a print.
void NomearImpressao(const QString& assunto);

// The one rule for the jobs of a label that shows no product: they are named after what it prints, never after
// the product that happened to be highlighted. `textos`, in the label's order (a typed text, the shop's name,
// customers), each on one line and blank ones left out, joined by ", "; a label of pictures only passes the
// picture's file, named by its file name. "LEVE 3 PAGUE 2"; "Modo de usar, LOJA SILVA"; "logo.png".
void NomearPeloQueImprime(const QStringList& textos, const QString& figura = QString());
