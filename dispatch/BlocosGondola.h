// Blocks of the gondola (shelf) labels of 100 x 29 mm, the offer and campaign posters of 105 x 160 mm and
// the three-across strips and small labels, with the helpers they share. Each block prints the current
// product of the main window with its model and says whether the chain goes on.
#pragma once

#include "dispatch/Imprimir.h"
#include "dispatch/rules/CodigoPesado.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

class QDialog;
namespace report {
class Layout;
}
namespace db {
class Query;
}

// Every block of these groups with its catalogue position (a block serving two names stands at both).
QList<QPair<int, BlocoModelo>> BlocosGondolaOfertaTiras();

// ---- Gondola labels (BlocosGondola.cpp) ----
Seguir BlocoGondola10x3(TFImprimeEtiqueta& janela);     // "10cm Largura x 3cm  Altura = 1 Etiqueta"
Seguir BlocoGondolaLei(TFImprimeEtiqueta& janela);      // "... = Gôndola Lei" and "... Precificação"
Seguir BlocoGondola10x3MOD7(TFImprimeEtiqueta& janela); // "... = 1 Et. MOD7": value typed at print time
Seguir BlocoGondolaReduzida(TFImprimeEtiqueta& janela); // "... = 1 Et. Reduzida"
Seguir BlocoGondola10x3MOD8(TFImprimeEtiqueta& janela); // "10cm Largura x 3cm Altura = 1 Et. MOD8"
Seguir BlocoGondola10x3MOD9(TFImprimeEtiqueta& janela); // "10cm Largura x 3cm Altura = 1 Et. MOD9"

// ---- Offer and campaign posters (BlocosOferta.cpp) ----
Seguir BlocoOfertaMOD7(TFImprimeEtiqueta& janela);
Seguir BlocoOfertaMOD8(TFImprimeEtiqueta& janela);
Seguir BlocoOfertaMOD6(TFImprimeEtiqueta& janela);
Seguir BlocoBlackFriday(TFImprimeEtiqueta& janela);

// ---- Three-across strips and small labels (BlocosTiras.cpp) ----
Seguir BlocoTira3x2MOD1(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x22MOD1(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x22MOD2Ean13(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x1MOD1(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2DescricaoLogo(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MensagemLogo(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD2(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x22MOD2Code14(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD38(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD4(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2Acougue(TFImprimeEtiqueta& janela);
Seguir BlocoEtiqueta40x13Mod1(TFImprimeEtiqueta& janela);
Seguir BlocoEtiqueta40x13Mod2(TFImprimeEtiqueta& janela);
Seguir BlocoEtiqueta4x4MOD5(TFImprimeEtiqueta& janela);

// ---- Shared by the block files ----
namespace blocos {
// A layout of the main window / of the model data module.
report::Layout& LayoutJanela(const QString& nome);
report::Layout& LayoutModelos(const QString& nome);
// `TamanhoCodigoBarras` := length of the current product row's barcode (0 without one); returns it.
int RecalcularTamanhoCodigoBarras(TFImprimeEtiqueta& janela);
// Makes the barcode query hold the current row's barcode (the layouts that print from the barcode table
// read it there); it is only run again when it holds another code.
void AbrirCodigoBarrasDoProduto(TFImprimeEtiqueta& janela);
// The standard print step on a main-window layout chosen by length; nothing when `nome` is empty.
Seguir ImprimirSeHouver(TFImprimeEtiqueta& janela, const QString& nome);
// A field of the main window's current product row, and its product code.
QString CampoProduto(TFImprimeEtiqueta& janela, const char* campo);
qint64 CodigoProduto(TFImprimeEtiqueta& janela);
// Whether the print context asks for a direct print or a preview (any other mode prints nothing).
bool ModoConhecido();
// `BarCode1`..`BarCodeN` of the layout (those it has) in the symbology the code fits by its length (an 8-digit
// code in an EAN-13 would print an empty box); the layouts hide the barcode of a product without code.
void BarrasPeloTamanho(report::Layout& R, const QString& codigo, int quantos);
// The picture a settings column names (by default the shop's `imagemproduto`) in each object; an empty path
// prints no picture, never an earlier job's.
void FiguraConfigurada(report::Layout& R, std::initializer_list<const char*> objetos,
                       const char* coluna = "imagemproduto");
// Shows a picker or dialog that clears `cancelado` when confirmed; false when it was not (Cancel, Escape or
// the close box), whatever an earlier job left in the flag. A product picker confirmed names the print's jobs
// by the products it gave (NomearImpressao).
bool Escolher(TFImprimeEtiqueta& janela, QDialog& seletor);
// The six typed values of the values dialog into the main window; false, told, when it was cancelled.
bool PerguntarValoresProdutos(TFImprimeEtiqueta& janela);
// A price a label prints: the product's column and what the label calls it ("Preço À Vista").
struct PrecoDaEtiqueta {
    const char* coluna;
    const char* nome;
};
// Whether the product of `produto` (the product list's current row when null) has every price the label prints
// above zero. A price it does not have (0 or none) is never printed as "R$ 0,00" nor as its caption alone: the
// user is told which product lacks which price and nothing prints (a request of the phone queue is refused
// with that reason). The product list holds only products with a price, so its labels check the resale price.
bool TemPrecos(TFImprimeEtiqueta& janela, std::initializer_list<PrecoDaEtiqueta> precos,
               const db::Query* produto = nullptr);
// A value typed at a prompt that the label's price or code is made of (a weight, a quantity): `valido` says
// whether it is one. A slip, 0 included, is said ("<erro>: "<texto>". Nada foi impresso ainda. <regra>") and the
// prompt asked again with what was typed, so no job ends on it and nothing typed for the job is lost. Nothing
// only when the prompt was closed without confirming; the text as typed, trimmed, otherwise. `ainda` replaces
// "Nada foi impresso ainda." where part of the job has printed already.
std::optional<QString> PerguntarAteValido(const QString& titulo, const QString& prompt, QString texto,
                                          const std::function<bool(const QString&)>& valido, const QString& erro,
                                          const QString& regra, const QString& ainda = {});
// Two sentences of a message as one text: a full stop ends the first where it has no ending of its own
// ("Ex: 1,250" + "Nada foi impresso ainda." -> "Ex: 1,250. Nada foi impresso ainda.").
QString Frases(const QString& primeira, const QString& segunda);
// Whether a count typed at a prompt (fish, pieces, instalments) is a whole number from 1 to ContagemMaxima.
inline constexpr int ContagemMaxima = 999999;
bool ContagemValida(const QString& texto);
// What a refused count is told: `pedido` ("Informe", "Digite o número de peças,") and the range ContagemValida
// takes, "Informe um número inteiro de 1 a 999999.", true for any number refused.
QString RegraContagem(const QString& pedido);
// Whether the current product can have a weighed code of `formato` (RecusarCodigoPesado). When not, the user is
// told why before anything is asked (a request of the mobile queue is refused with that reason) and nothing
// prints.
bool CodigoPesadoCabe(TFImprimeEtiqueta& janela, FormatoCodigoPesado formato);
// The weight typed for a weighed product's code, as PerguntarAteValido asks it (`exemplo`: a weight as the prompt
// shows one, "21,58"). The code carries it with as many decimal places as the example shows (CampoPesoCodigo):
// a weight it cannot carry (0, letters, a sign, too many places, too big) is refused and asked again.
struct PesoDoCodigo {
    QString digitado; // as typed, trimmed: what the label prints
    QString campo;    // the code's weight field
};
// A label of a run that asks each label's weight: its place in the run ("etiqueta 2 de 3") and how many of the
// run's labels have printed before it.
struct EtiquetaDaSerie {
    int numero = 1;
    int total = 1;
    int impressas = 0;
};
// In a run of more than one label the prompt says which label it asks for ("Digite o peso do produto (etiqueta 2
// de 3):").
std::optional<PesoDoCodigo> PerguntarPesoDoCodigo(const QString& exemplo, const EtiquetaDaSerie& etiqueta = {});
// What a run of labels asked one by one says when it ends at label `etiqueta.numero`, not confirmed: how many of
// its labels printed and how many did not. Nothing for a run of one label or one ended at its first.
void AvisarSerieInterrompida(const EtiquetaDaSerie& etiqueta);
} // namespace blocos
