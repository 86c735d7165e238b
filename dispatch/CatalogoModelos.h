// The label model catalogue: every model name of the program in one place. The print dispatcher tests the
// names in the catalogue's order; the settings form offers its two lists from here; label forms compare
// the names they serve with the ones named below. A model is identified by its whole name, compared exactly.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Which list of the settings form offers a name.
enum class ListaModelo {
    NaoOferecido, // set by a command ("Black Friday") or typed by hand
    Modelos,      // ordinary labels (column `modelo`)
    Ofertas,      // offer labels (column `modeloetiquetaoferta`)
    Ambas,
};

struct EntradaCatalogo {
    int posicao = 0; // 1-based, in the order the dispatcher tests the names
    QString nome;
    ListaModelo lista = ListaModelo::Modelos;
    // Tested only inside the label option switch (which runs right after position PosicaoOpcaoEtiqueta).
    bool dentroDaOpcaoEtiqueta = false;
};

// The label option switch runs, for every model, right after the entry at this position.
inline constexpr int PosicaoOpcaoEtiqueta = 190;

// Every entry, in test order. A name may stand twice (a model with two blocks, both of which run).
const std::vector<EntradaCatalogo>& CatalogoModelos();
// The entry at a position (1-based); throws std::out_of_range outside the catalogue.
const EntradaCatalogo& EntradaCatalogoNaPosicao(int posicao);
// Whether a name is one the dispatcher answers to.
bool ModeloConhecido(const QString& nome);

// The settings form's lists, in the order it shows them: ordinary models (240) and offer models (15). A few
// offered names have no block and print nothing; the form is editable, so any text can be stored anyway.
const QStringList& ModelosOferecidos();
const QStringList& ModelosOfertaOferecidos();

// Names the program's own code refers to.
namespace Modelo {
// Default model of a new settings row.
const QString& Gondola10x3();
// The one-label 6,5 x 1 cm model, printed straight from the product row.
const QString& Etiqueta65x1();
// Set by the "Black Friday" button.
const QString& BlackFriday();
// The models whose date dialog asks only for the packing date.
const QString& Tira3x2Acougue();
const QString& Tira3x2SIM();
const QString& AcougueProduto11x7();
} // namespace Modelo
