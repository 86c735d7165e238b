// What a Brazilian supermarket with a small clothing corner sells: the groups, the items of each group
// with their variants, package sizes and brands, and the fixed lists (cities, names, sizes, colours) the
// demo generator draws from. Brands, makers and suppliers are invented names, shaped like a shop's real
// ones (accents, apostrophes, hyphens, digits, long names).
#pragma once

#include <vector>

namespace demo::catalogo {

enum class Tipo {
    Embalado,  // packaged food
    Bebida,    // packaged drink
    Pesado,    // sold by weight at the counter, no barcode
    Padaria,   // made in the shop from other products
    Confeccao, // clothes with sizes and colours
    Casa,      // not food: hygiene, cleaning, household
};

struct Embalagem {
    const char* texto;       // "5KG", "350ML LATA"
    int multiplicador;       // price of this size against the item's base price, in hundredths
    int quantidadeMil;       // amount in the unit below, in thousandths (0: no unit price)
    const char* unidadeProp; // "Kg", "Litro", "Unidade" or nullptr
};

struct Item {
    const char* nome;
    int precoBase; // cents
    std::vector<const char*> variantes;
    std::vector<Embalagem> embalagens;
    const char* ingredientes = nullptr;
    std::vector<const char*> marcas = {}; // who makes it (empty: made or weighed in the shop, no brand)
};

struct Grupo {
    const char* nome;
    Tipo tipo;
    int peso; // share of the products
    bool liquido;
    std::vector<Item> itens;
};

const std::vector<Grupo>& grupos();

struct Cidade {
    const char* nome;
    const char* uf;
    const char* ibge;
};
const std::vector<Cidade>& cidades();

const std::vector<const char*>& prenomes();
const std::vector<const char*>& sobrenomes();
const std::vector<const char*>& ruas();
const std::vector<const char*>& bairros();
const std::vector<const char*>& palavrasFornecedor();
const std::vector<const char*>& cores();

struct TamanhoRoupa {
    const char* texto;
    int sequencia;
};
const std::vector<TamanhoRoupa>& tamanhos();

} // namespace demo::catalogo
