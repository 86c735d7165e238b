/*
 * Writes a PostgreSQL script that fills a shop database with demo data: COPY blocks in text
 * format, one UPDATE and a setval per keyed table. lerOpcoes turns command-line arguments into
 * OpcoesGerador; gerarDados runs a Gerador, which first plans brands, the supplier count and every
 * product in memory from the catalogue, then writes the tables in a fixed order through the
 * buffered, escaping Saida. Each table draws from its own seeded stream, so the same seed, product
 * count and date give the same script. Some writers change planned products (offer prices,
 * nutrition codes, first EAN-13) that later steps read, so the order must be kept.
 */
#include "demo/GeradorDemo.h"

#include "demo/Catalogo.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

using catalogo::Tipo;

namespace {

// The first bytes of a UTF-8 text, cut before a character rather than inside one.
std::string inicioUtf8(const std::string& texto, std::size_t bytes)
{
    // A text that already fits is returned whole, the empty text included.
    if (texto.size() <= bytes)
        return texto;
    // Steps back while the byte at the cut is a continuation byte (bits 10xxxxxx), so the cut
    // falls before a lead byte; for "AÇ", bytes 41 C3 87, a cut at 2 lands on 87 and moves to 1,
    // giving "A".
    while (bytes > 0 && (static_cast<unsigned char>(texto[bytes]) & 0xC0) == 0x80)
        --bytes;
    return texto.substr(0, bytes);
}

// splitmix64: small, fast and the same on every platform (the standard distributions are not).
class Aleatorio {
public:
    explicit Aleatorio(std::uint64_t semente) : estado_(semente) {}
    // Each call adds a fixed step to the state and mixes the result; the sequence depends only on
    // the seed and on how many calls came before, so one extra or missing call shifts every later
    // draw of that stream.
    std::uint64_t proximo()
    {
        std::uint64_t z = (estado_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Whole number from a to b, both included.
    std::int64_t entre(std::int64_t a, std::int64_t b)
    {
        // Reduces a 64-bit draw modulo the width of the range, and a must not exceed b; for
        // entre(85, 125) the width is 41, so the result is 85 plus a remainder from 0 to 40.
        return a + static_cast<std::int64_t>(proximo() % static_cast<std::uint64_t>(b - a + 1));
    }
    // True with the given chance in thousandths.
    bool milesimos(int chance) { return entre(0, 999) < chance; }
    // Picks one entry uniformly; the vector must not be empty, and every caller here either checks
    // that or passes a fixed catalogue list.
    template <class T> const T& um(const std::vector<T>& v)
    {
        return v[static_cast<std::size_t>(entre(0, static_cast<std::int64_t>(v.size()) - 1))];
    }

private:
    std::uint64_t estado_;
};

// Each table draws from a stream of its own, so adding rows to one table changes no other table.
Aleatorio fluxo(std::uint64_t semente, std::uint64_t tabela)
{
    // Folds the table number into the seed, e.g. seed 7 and table 3 give 7000024, and discards one
    // output before the stream is handed out; the writers use numbers 1 to 16, each once.
    Aleatorio a(semente * 1000003ULL + tabela);
    a.proximo();
    return a;
}

// Buffered writer of COPY text rows.
class Saida {
public:
    // Reserves 2 MiB so the buffer, flushed once it passes 1 MiB, rarely has to grow; the FILE is
    // not closed here.
    explicit Saida(std::FILE* arquivo) : arquivo_(arquivo) { buffer_.reserve(1 << 21); }
    // Writes what is still buffered, so the script is complete in the FILE only once the Saida,
    // and with it the Gerador, is destroyed.
    ~Saida() { descarrega(); }

    // Starts a COPY block; every row written until fimCopia must have exactly these columns in
    // this order.
    void copia(const char* tabela, const char* colunas)
    {
        texto("COPY ");
        texto(tabela);
        texto(" (");
        texto(colunas);
        texto(") FROM stdin;\n");
    }
    // A backslash and a dot on their own line end the COPY data.
    void fimCopia() { texto("\\.\n"); }
    // Appends raw text with no escaping and no separator, for COPY headers and plain SQL
    // statements.
    void texto(std::string_view s)
    {
        buffer_.append(s);
        if (buffer_.size() > (1 << 20))
            descarrega();
    }

    // Fields of one row; the first field of a row is written without a separator.
    Saida& campo(std::string_view s)
    {
        // Escapes the four characters the COPY text format treats specially; every other byte,
        // UTF-8 accents included, goes through unchanged.
        separador();
        for (char c : s) {
            switch (c) {
            case '\\':
                buffer_ += "\\\\";
                break;
            case '\t':
                buffer_ += "\\t";
                break;
            case '\n':
                buffer_ += "\\n";
                break;
            case '\r':
                buffer_ += "\\r";
                break;
            default:
                buffer_ += c;
            }
        }
        return *this;
    }
    // An empty value becomes the null marker, so a real empty string can only be written through
    // campo.
    Saida& campoOuNulo(std::string_view s) { return s.empty() ? nulo() : campo(s); }
    Saida& nulo()
    {
        separador();
        // Backslash-N is the COPY text form of null.
        buffer_ += "\\N";
        return *this;
    }
    Saida& inteiro(std::int64_t v)
    {
        separador();
        buffer_ += std::to_string(v);
        return *this;
    }
    // Zero becomes null, for optional keys where 0 means none, such as codmarca, codcolecao and
    // codinformacoesnutricionais.
    Saida& inteiroOuNulo(std::int64_t v) { return v == 0 ? nulo() : inteiro(v); }
    // Fixed-point value: `v` in units of 10^-casas.
    Saida& decimal(std::int64_t v, int casas)
    {
        separador();
        // Uses a point as the decimal separator, the form COPY reads for numeric columns.
        buffer_ += textoDecimal(v, casas, '.');
        return *this;
    }
    // Cents with two places: 1229 is written as 12.29.
    Saida& dinheiro(std::int64_t centavos) { return decimal(centavos, 2); }
    Saida& booleano(bool b)
    {
        separador();
        // t and f are the COPY text forms of true and false.
        buffer_ += b ? 't' : 'f';
        return *this;
    }
    Saida& data(const QDate& d)
    {
        separador();
        char s[16];
        // ISO form YYYY-MM-DD, zero-padded.
        std::snprintf(s, sizeof s, "%04d-%02d-%02d", d.year(), d.month(), d.day());
        buffer_ += s;
        return *this;
    }
    void fimLinha()
    {
        buffer_ += '\n';
        // The next field opens a new row, so it gets no leading tab.
        inicioLinha_ = true;
        if (buffer_.size() > (1 << 20))
            descarrega();
    }

    // Formats v as a number with casas decimal places and the given separator: -1234 with 2 places
    // and ',' gives "-12,34", 5 with 3 places and '.' gives "0.005", and casas 0 prints the
    // integer alone.
    static std::string textoDecimal(std::int64_t v, int casas, char virgula)
    {
        std::string s;
        if (v < 0) {
            s += '-';
            v = -v;
        }
        std::int64_t escala = 1;
        for (int i = 0; i < casas; ++i)
            escala *= 10;
        s += std::to_string(v / escala);
        if (casas > 0) {
            std::string frac = std::to_string(v % escala);
            s += virgula;
            // Pads the fraction to casas digits: remainder 5 with 3 places becomes "005".
            s.append(static_cast<std::size_t>(casas) - frac.size(), '0');
            s += frac;
        }
        return s;
    }

private:
    void separador()
    {
        // Fields are tab-separated; the flag is set by fimLinha and cleared by the first field of
        // each row.
        if (!inicioLinha_)
            buffer_ += '\t';
        inicioLinha_ = false;
    }
    void descarrega()
    {
        // Writes the whole buffer at once and empties it, also when called from the destructor.
        if (!buffer_.empty())
            std::fwrite(buffer_.data(), 1, buffer_.size(), arquivo_);
        buffer_.clear();
    }

    std::FILE* arquivo_;
    std::string buffer_;
    bool inicioLinha_ = true;
};

// Appends the GS1 check digit to a digit string, e.g. "12" becomes "123".
std::string comDigito(std::string corpo)
{
    corpo += digitoVerificadorGs1(corpo);
    return corpo;
}

// Left-pads with zeros to the width: zeros(42, 5) is "00042"; a longer number is returned
// unchanged.
std::string zeros(std::uint64_t v, int largura)
{
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < largura)
        s.insert(0, static_cast<std::size_t>(largura - static_cast<int>(s.size())), '0');
    return s;
}

// Valid CNPJ / CPF numbers (check digits of the federal registries), formatted.
std::string cnpj(Aleatorio& a)
{
    // Eight random digits, then 0001 in positions 8 to 11, then two check digits.
    std::array<int, 14> d{};
    for (int i = 0; i < 8; ++i)
        d[static_cast<std::size_t>(i)] = static_cast<int>(a.entre(0, 9));
    d[8] = 0, d[9] = 0, d[10] = 0, d[11] = 1;
    const int p1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const int p2[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int s = 0;
    for (int i = 0; i < 12; ++i)
        s += d[static_cast<std::size_t>(i)] * p1[i];
    // Check digit: the weighted sum modulo 11, where a remainder of 0 or 1 gives 0 and any other r
    // gives 11 - r; the second digit repeats this over the first 13 digits, the first check digit
    // included.
    d[12] = s % 11 < 2 ? 0 : 11 - s % 11;
    s = 0;
    for (int i = 0; i < 13; ++i)
        s += d[static_cast<std::size_t>(i)] * p2[i];
    d[13] = s % 11 < 2 ? 0 : 11 - s % 11;
    std::string t;
    // Formats as NN.NNN.NNN/NNNN-NN.
    for (std::size_t i = 0; i < 14; ++i) {
        if (i == 2 || i == 5)
            t += '.';
        if (i == 8)
            t += '/';
        if (i == 12)
            t += '-';
        t += static_cast<char>('0' + d[i]);
    }
    return t;
}

std::string cpf(Aleatorio& a)
{
    std::array<int, 11> d{};
    for (int i = 0; i < 9; ++i)
        d[static_cast<std::size_t>(i)] = static_cast<int>(a.entre(0, 9));
    // The first check digit weighs digits 0 to 8 by 10 down to 2, the second weighs digits 0 to 9
    // by 11 down to 2, so it covers the first check digit too.
    for (int k = 9; k < 11; ++k) {
        int s = 0;
        for (int i = 0; i < k; ++i)
            s += d[static_cast<std::size_t>(i)] * (k + 1 - i);
        // Ten times the sum modulo 11, then modulo 10, so a result of 10 becomes 0.
        d[static_cast<std::size_t>(k)] = (s * 10) % 11 % 10;
    }
    std::string t;
    for (std::size_t i = 0; i < 11; ++i) {
        // Formats as NNN.NNN.NNN-NN.
        if (i == 3 || i == 6)
            t += '.';
        if (i == 9)
            t += '-';
        t += static_cast<char>('0' + d[i]);
    }
    return t;
}

std::string telefone(Aleatorio& a)
{
    // An area code from 11 to 99 and a nine-digit mobile number starting with 9, as "(NN)
    // 9NNNN-NNNN".
    return "(" + std::to_string(a.entre(11, 99)) + ") 9" + zeros(static_cast<std::uint64_t>(a.entre(0, 9999)), 4) +
           "-" + zeros(static_cast<std::uint64_t>(a.entre(0, 9999)), 4);
}

std::string cep(Aleatorio& a)
{
    // Five digits from 10000 to 99999, a hyphen and three digits.
    return zeros(static_cast<std::uint64_t>(a.entre(10000, 99999)), 5) + "-" +
           zeros(static_cast<std::uint64_t>(a.entre(0, 999)), 3);
}

// Shop prices end in ,99 ,90 ,49 ...
std::int64_t precoDePrateleira(std::int64_t centavos)
{
    // Keeps the whole reais and replaces the cents by an ending chosen by reais modulo 7: 1234
    // cents has 12 reais, 12 % 7 = 5, giving 1229; 650 gives 698. The result can be below the
    // input.
    static const int finais[] = {99, 90, 49, 79, 59, 29, 98};
    // Anything under one real becomes 99 cents.
    if (centavos < 100)
        return 99;
    const std::int64_t reais = centavos / 100;
    return reais * 100 + finais[static_cast<std::size_t>(reais % 7)];
}

// Daily reference values of the Brazilian nutrition label (adults, ANVISA IN 75/2020), in the unit of the amounts.
constexpr std::int64_t vdEnergiaKcal = 2000, vdCarboidratosG = 300, vdProteinasG = 50, vdGordurasTotaisG = 65,
                       vdGordurasSaturadasG = 20, vdFibrasG = 25, vdSodioMg = 2000, vdAcucaresAdicionadosG = 50,
                       vdCalcioMg = 1000, vdFerroMg = 14;

// %VD of an amount given in tenths of its unit, rounded to a whole percent (halves up).
std::int64_t percentualVd(std::int64_t decimos, std::int64_t referencia)
{
    // Rounds decimos * 10 / referencia to the nearest whole: 1234 tenths of kcal (123.4 kcal)
    // against 2000 gives (24680 + 2000) / 4000 = 6.
    return (decimos * 20 + referencia) / (2 * referencia);
}

// What 100 g (or 100 ml) of a kind of food holds, in tenths of a gram (sodium, cholesterol, calcium and iron in
// tenths of a milligram), so that a label tells what such a food could have: meat carries no carbohydrate nor
// fibre, fruit and vegetables no cholesterol, a drink no fibre nor fat.
struct Faixa {
    // Inclusive bounds in tenths; equal bounds fix the amount, and {0, 0} keeps a nutrient at
    // zero.
    std::int64_t min, max;
};
struct Perfil {
    Faixa carboidratos, proteinas, gorduras, fibras, sodio, colesterol, calcio, ferro;
    // 800 means at most 80 % of the carbohydrate can be sugar; 0 leaves no sugar at all.
    std::int64_t acucarPorMil; // the most of the carbohydrate that is sugar, in thousandths
};

// Picks the profile by group name for four groups, then by Tipo for bakery and drinks; every other
// group gets the grocery profile.
const Perfil& perfilNutricional(const catalogo::Grupo& g)
{
    // Fields in order: carbohydrates, proteins, fat, fibre, sodium, cholesterol, calcium, iron,
    // then the sugar share; the meat profile has zero carbohydrate and fibre ranges, so those
    // always come out 0.
    static const Perfil carne{{0, 0}, {170, 270}, {30, 250}, {0, 0}, {400, 10000}, {500, 900}, {50, 200}, {5, 30}, 0};
    static const Perfil frios{{0, 30}, {120, 260}, {50, 300}, {0, 0}, {6000, 15000}, {300, 900}, {50, 8000}, {0, 20},
                              1000};
    static const Perfil vegetal{{30, 250}, {5, 20}, {0, 5}, {10, 40}, {0, 50}, {0, 0}, {50, 400}, {1, 10}, 800};
    static const Perfil padaria{{400, 600}, {50, 110}, {20, 200}, {10, 40}, {2000, 6000}, {0, 500}, {100, 1000},
                                {5, 20}, 400};
    static const Perfil laticinio{{0, 120}, {20, 250}, {0, 300}, {0, 0}, {400, 7000}, {50, 900}, {1000, 8000}, {0, 5},
                                  1000};
    static const Perfil bebida{{0, 120}, {0, 10}, {0, 0}, {0, 0}, {0, 300}, {0, 0}, {0, 200}, {0, 5}, 1000};
    static const Perfil mercearia{{0, 800}, {0, 300}, {0, 300}, {0, 120}, {0, 12000}, {0, 300}, {0, 3000}, {0, 80},
                                  600};
    // Names are compared exactly, accents included, so renaming one of these groups in the
    // catalogue moves it to the profile of its Tipo or to the grocery one.
    const std::string_view nome = g.nome;
    if (nome == "AÇOUGUE")
        return carne;
    if (nome == "FRIOS")
        return frios;
    if (nome == "HORTIFRÚTI")
        return vegetal;
    if (nome == "LATICÍNIOS")
        return laticinio;
    if (g.tipo == catalogo::Tipo::Padaria)
        return padaria;
    if (g.tipo == catalogo::Tipo::Bebida)
        return bebida;
    return mercearia;
}

// The amounts of one food that add up: sugars within the carbohydrates, saturated and trans fat within the
// total, the energy from them (4 kcal per gram of carbohydrate and protein, 9 of fat).
struct Nutrientes {
    std::int64_t carboidratos = 0, acucares = 0, proteinas = 0, gorduras = 0, saturadas = 0, trans = 0, fibras = 0,
                 sodio = 0;
    // Tenths of a gram times kcal per gram gives tenths of kcal: 500 carbohydrate, 100 protein and
    // 50 fat give 2000 + 400 + 450 = 2850, that is 285.0 kcal.
    std::int64_t energia() const { return 4 * carboidratos + 4 * proteinas + 9 * gorduras; }
};

// From draws in [0, 999] (one per amount, in the order of the fields), within the profile.
Nutrientes nutrientesDe(const Perfil& p, const std::int64_t (&milesimos)[8])
{
    // Maps a draw of 0 to the minimum and 999 to the maximum, linearly: {170, 270} with 500 gives
    // 170 + 100 * 500 / 999 = 220.
    const auto em = [](Faixa f, std::int64_t m) { return f.min + (f.max - f.min) * m / 999; };
    Nutrientes n;
    n.carboidratos = em(p.carboidratos, milesimos[0]);
    // Sugars never exceed the profile's share of the carbohydrates: 400 tenths with 600 per
    // thousand and draw 999 give 240.
    n.acucares = n.carboidratos * p.acucarPorMil / 1000 * milesimos[1] / 999;
    n.proteinas = em(p.proteinas, milesimos[2]);
    n.gorduras = em(p.gorduras, milesimos[3]);
    // Fat of 300 with draw 999 gives 300 * 600 / 1000 = 180 saturated.
    n.saturadas = n.gorduras * (200 + 400 * milesimos[4] / 999) / 1000; // 20 to 60 % of the fat
    // Trans fat is 0, 1 or 2 tenths (the draw divided by 400), never more than the fat left after
    // the saturated part.
    n.trans = std::min<std::int64_t>(milesimos[5] / 400, n.gorduras - n.saturadas);
    n.fibras = em(p.fibras, milesimos[6]);
    n.sodio = em(p.sodio, milesimos[7]);
    return n;
}

// One planned product; cod is its position in produtos_ plus one, and grupo, item, variante and
// embalagem are indexes into the catalogue, -1 meaning no variant or no package.
struct Produto {
    int cod = 0;
    int grupo = 0;
    int item = 0;
    int variante = -1;
    int embalagem = -1;
    int marca = 0;      // codmarca, 0: none
    int fornecedor = 0; // codfornecedor
    int colecao = 0;
    std::int64_t preco = 0;   // cents: produto.preco, the promotional price while the product is on offer
    std::int64_t precoAntigo = 0; // cents: the price before the promotion (0: not on offer)
    std::int64_t estoque = 0; // thousandths
    int validade = 0;
    bool pesado = false;
    bool alimento = false;
    bool liquido = false;
    bool confeccao = false;
    bool emPromocao = false;
    int nutricao = 0; // codinformacoesnutricionais, 0: none
    std::string descricao;
    std::string unidade;
    // Set while the barcodes are written; stays empty for products whose first code is not an
    // EAN-13, so they get no pack codes.
    std::string ean13; // first EAN-13 of the product, if any (for its pack codes)
};

// A brand name with the index of the first group where it appears.
struct Marca {
    std::string nome;
    int grupo;
};

// Holds the plan every writer shares: brands, the item-to-brand map, scale nutrition codes,
// products and barcode counters.
class Gerador {
public:
    Gerador(const OpcoesGerador& o, std::FILE* arquivo) : op_(o), out_(arquivo) {}

    void executa()
    {
        // Planning comes first because brands and the supplier count feed product planning.
        // escreveCadastros sets cidades_ and the scale nutrition map before products use them,
        // escreveProdutos fixes offer prices and nutrition codes that recipes, promotions,
        // purchases and price changes then read, and ajustaSequencias runs after every keyed
        // table.
        planejaCadastros();
        planejaProdutos();
        escreveCadastros();
        escreveProdutos();
        escreveCodigosBarra();
        escreveGrade();
        escreveNutricao();
        escreveReceitas();
        escreveLotes();
        escrevePrecosPorQuantidade();
        escreveCodigosExternos();
        escrevePromocoes();
        escreveAlteracoesPreco();
        escreveClientesEVendas();
        escreveCompras();
        escreveConfiguracao();
        ajustaSequencias();
    }

private:
    // Resolves a product's catalogue entries by index; the package is null when the product has
    // none.
    const catalogo::Grupo& grupoDe(const Produto& p) const
    {
        return catalogo::grupos()[static_cast<std::size_t>(p.grupo)];
    }
    const catalogo::Item& itemDe(const Produto& p) const { return grupoDe(p).itens[static_cast<std::size_t>(p.item)]; }
    const catalogo::Embalagem* embalagemDe(const Produto& p) const
    {
        return p.embalagem < 0 ? nullptr : &itemDe(p).embalagens[static_cast<std::size_t>(p.embalagem)];
    }

    // Scales a table's row count with the number of products and clamps it: 1000 products with
    // divisor 100 give 10, raised to the minimum 15.
    std::int64_t quantos(std::int64_t divisor, std::int64_t minimo, std::int64_t maximo) const
    {
        return std::clamp<std::int64_t>(op_.produtos / divisor, minimo, maximo);
    }

    // ---- plan -------------------------------------------------------------------------------------

    void planejaCadastros()
    {
        // Collects each distinct brand name once, numbered from 1 in the order met across groups
        // and items, and lists for each (group, item) the codes of its brands in catalogue order.
        const auto& gs = catalogo::grupos();
        for (std::size_t g = 0; g < gs.size(); ++g)
            for (std::size_t i = 0; i < gs[g].itens.size(); ++i)
                for (const char* m : gs[g].itens[i].marcas) {
                    int cod = codMarca(m);
                    if (cod == 0) {
                        marcas_.push_back({m, static_cast<int>(g)});
                        cod = static_cast<int>(marcas_.size());
                    }
                    marcasDoItem_[{static_cast<int>(g), static_cast<int>(i)}].push_back(cod);
                }
        // One supplier per 100 products, between 15 and 2000.
        fornecedores_ = static_cast<int>(quantos(100, 15, 2000));
    }

    void planejaProdutos()
    {
        const auto& gs = catalogo::grupos();
        // The total bounds the weighted group draw below.
        int pesoTotal = 0;
        for (const auto& g : gs)
            pesoTotal += g.peso;
        // Stream 1 feeds the group, item, variant, package and brand draws and the draws made in
        // completa.
        Aleatorio a = fluxo(op_.semente, 1);
        produtos_.reserve(static_cast<std::size_t>(op_.produtos));

        // The first products are always the same few, one of each kind that demos and tests look for.
        struct Vitrine {
            const char* grupo;
            const char* item;
            const char* variante;
            const char* marca;
            int embalagem;
        };
        // Showcase products 1 to 7 in this order; package indexes point into the item's list, so 2
        // is the rice's 5KG and the soft drink's 2L, and a null variant or brand leaves it unset.
        const Vitrine vitrine[] = {
            {"MERCEARIA", "ARROZ TIPO 1", "", "TIO ARLINDO", 2},
            {"MERCEARIA", "CAFÉ TORRADO", "", "4 MONTANHAS", 0},
            {"HIGIENE", "SABONETE", "", "ESPUMIL", 0},
            {"AÇOUGUE", "ALCATRA BOVINA", nullptr, nullptr, -1},
            {"HIGIENE", "SHAMPOO", "", "NATURELLE D'ÉTÉ", 0},
            {"CONFECÇÃO", "CAMISETA BÁSICA GOLA REDONDA", "MASCULINA", "ALGODÃO BRAVO", 0},
            {"BEBIDAS", "REFRIGERANTE GUARAJUBA", "", "GUARAJUBA", 2},
        };
        // Products are numbered 1 to op_.produtos in draw order.
        for (std::int64_t i = 0; i < op_.produtos; ++i) {
            Produto p;
            p.cod = static_cast<int>(i + 1);
            if (static_cast<std::size_t>(i) < std::size(vitrine)) {
                const Vitrine& v = vitrine[i];
                p.grupo = indiceGrupo(v.grupo);
                const auto& g = gs[static_cast<std::size_t>(p.grupo)];
                p.item = static_cast<int>(
                    std::find_if(g.itens.begin(), g.itens.end(),
                                 [&](const catalogo::Item& it) { return std::strcmp(it.nome, v.item) == 0; }) -
                    g.itens.begin());
                const auto& it = g.itens[static_cast<std::size_t>(p.item)];
                // The loop does not stop at a match, so with the rice's two empty variants it
                // keeps the last, index 1; both give no variant word.
                for (std::size_t k = 0; v.variante && k < it.variantes.size(); ++k)
                    if (std::strcmp(it.variantes[k], v.variante) == 0)
                        p.variante = static_cast<int>(k);
                p.embalagem = v.embalagem;
                if (v.marca)
                    p.marca = codMarca(v.marca);
            } else {
                // Weighted choice: r from 0 to 96 walks down the weights, e.g. r = 50 passes
                // MERCEARIA (30) and BEBIDAS (14) and stops at LATICÍNIOS with 6 left.
                int r = static_cast<int>(a.entre(0, pesoTotal - 1));
                p.grupo = 0;
                while (r >= gs[static_cast<std::size_t>(p.grupo)].peso)
                    r -= gs[static_cast<std::size_t>(p.grupo)].peso, ++p.grupo;
                const auto& g = gs[static_cast<std::size_t>(p.grupo)];
                p.item = static_cast<int>(a.entre(0, static_cast<std::int64_t>(g.itens.size()) - 1));
                const auto& it = g.itens[static_cast<std::size_t>(p.item)];
                if (!it.variantes.empty())
                    p.variante = static_cast<int>(a.entre(0, static_cast<std::int64_t>(it.variantes.size()) - 1));
                if (!it.embalagens.empty())
                    p.embalagem = static_cast<int>(a.entre(0, static_cast<std::int64_t>(it.embalagens.size()) - 1));
                const auto& pool = marcasDoItem_[{p.grupo, p.item}];
                // Items with brands always get one, except weighed items, which get one 40 % of
                // the time.
                if (!pool.empty() && (g.tipo != Tipo::Pesado || a.milesimos(400)))
                    p.marca = a.um(pool);
            }
            // The showcase flag fixes the price at the catalogue value and the meat item's stock;
            // the other draws in completa still run.
            completa(p, a, static_cast<std::size_t>(i) < std::size(vitrine));
            produtos_.push_back(std::move(p));
        }
    }

    int indiceGrupo(const char* nome) const
    {
        const auto& gs = catalogo::grupos();
        for (std::size_t g = 0; g < gs.size(); ++g)
            if (std::strcmp(gs[g].nome, nome) == 0)
                return static_cast<int>(g);
        // An unknown name falls back to the first group.
        return 0;
    }

    // Brand codes are positions plus one; 0 when the name has not been collected.
    int codMarca(const char* nome) const
    {
        for (std::size_t m = 0; m < marcas_.size(); ++m)
            if (marcas_[m].nome == nome)
                return static_cast<int>(m + 1);
        return 0;
    }

    void completa(Produto& p, Aleatorio& a, bool vitrine)
    {
        const auto& g = grupoDe(p);
        const auto& it = itemDe(p);
        const auto* emb = embalagemDe(p);
        // Weighed groups, plus the first two bakery items, are sold by the kilo.
        p.pesado = g.tipo == Tipo::Pesado || (g.tipo == Tipo::Padaria && p.item < 2);
        p.alimento =
            g.tipo == Tipo::Embalado || g.tipo == Tipo::Bebida || g.tipo == Tipo::Pesado || g.tipo == Tipo::Padaria;
        // Liquid only in groups with the liquido flag, and there only for drinks or for packages
        // measured in Litro.
        p.liquido = g.liquido && (g.tipo == Tipo::Bebida ||
                                  (emb && emb->unidadeProp && std::strcmp(emb->unidadeProp, "Litro") == 0));
        p.confeccao = g.tipo == Tipo::Confeccao;
        p.unidade = p.pesado ? "KG" : "UN";

        std::string d = it.nome;
        // Description: item name, non-empty variant, brand unless already in the text, package
        // text, and KG for weighed products.
        if (p.variante >= 0 && *it.variantes[static_cast<std::size_t>(p.variante)])
            d += std::string(" ") + it.variantes[static_cast<std::size_t>(p.variante)];
        // "REFRIGERANTE GUARAJUBA" already names its maker.
        if (p.marca && d.find(marcas_[static_cast<std::size_t>(p.marca - 1)].nome) == std::string::npos)
            d += " " + marcas_[static_cast<std::size_t>(p.marca - 1)].nome;
        if (emb && *emb->texto)
            d += std::string(" ") + emb->texto;
        if (p.pesado)
            d += " KG";
        p.descricao = d;

        // Base price scaled by the package multiplier: rice at 650 with the 5KG multiplier 460
        // gives 2990, which shelf rounding keeps (29 reais, ending 90).
        std::int64_t base = it.precoBase * (emb ? emb->multiplicador : 100) / 100;
        // Other products vary from 85 % to 125 % of that before the shelf ending is applied.
        p.preco = vitrine ? precoDePrateleira(base) : precoDePrateleira(base * a.entre(85, 125) / 100);
        if (!vitrine && a.milesimos(5))
            p.preco = 0; // registered but not priced yet: stays out of the product list

        // Stock in thousandths: the showcase meat always has none, 12 % of the others have none,
        // weighed goods get 0.500 to 80.000 kg, 2 % of the rest a half unit such as 7.500, and the
        // others whole units from 1 to 300.
        if (vitrine && p.grupo == indiceGrupo("AÇOUGUE"))
            p.estoque = 0;
        else if (a.milesimos(120))
            p.estoque = 0;
        else if (p.pesado)
            p.estoque = a.entre(500, 80000);
        else if (a.milesimos(20))
            p.estoque = a.entre(1, 20) * 1000 + 500; // halves, as loose units counted by hand
        else
            p.estoque = a.entre(1, 300) * 1000;

        // Suppliers 1 to fornecedores_, the rows escreveCadastros writes.
        p.fornecedor = static_cast<int>(a.entre(1, fornecedores_));
        // Collections 1 to 3, the three colecao rows.
        if (p.confeccao)
            p.colecao = static_cast<int>(a.entre(1, 3));
        // Shelf life in days: 3 to 10 for weighed goods, 2 to 5 for bakery, 30 to 720 for other
        // food, 0 for non-food.
        if (g.tipo == Tipo::Pesado)
            p.validade = static_cast<int>(a.entre(3, 10));
        else if (g.tipo == Tipo::Padaria)
            p.validade = static_cast<int>(a.entre(2, 5));
        else if (p.alimento)
            p.validade = static_cast<int>(a.entre(30, 720));
    }

    // ---- writing ----------------------------------------------------------------------------------

    void escreveCadastros()
    {
        // Stream 2 also draws the scale nutrition values after the registers, so changing the
        // number of suppliers changes those values.
        Aleatorio a = fluxo(op_.semente, 2);
        out_.copia("cidade", "codcidade, nomecidade, uf, codigoibge");
        int n = 0;
        for (const auto& c : catalogo::cidades())
            out_.inteiro(++n).campo(c.nome).campo(c.uf).campo(c.ibge).fimLinha();
        out_.fimCopia();
        cidades_ = n;

        out_.copia(
            "emitente",
            "codemitente, razaosocial, nomefantasia, cnpjcpf, inscricaoestadual, logradouro, numero, complemento, "
            "bairro, cep, codcidade, telefone, whatsapp, instagram, email, dataliberacao, dataultimaabertura, "
            "versaosistema, versaobanco, versaosintegra, versaospedicms, versaospedpiscofins, versaoparvolinopdv");
        // Single shop row; codcidade 9 is the ninth catalogue city, and dataliberacao is one year
        // after hoje.
        out_.inteiro(1)
            .campo("SUPERMERCADO BOA COMPRA LTDA")
            .campo("BOA COMPRA")
            .campo(cnpj(a))
            .campo(std::to_string(a.entre(100000000, 999999999)))
            .campo("AVENIDA GETÚLIO VARGAS")
            .campo("1500")
            .campo("LOJA 2")
            .campo("CENTRO")
            .campo("38400-100")
            .inteiro(9)
            .campo("(34) 3232-4455")
            .campo("(34) 99876-5432")
            .campo("@boacompra")
            .campo("contato@boacompra.com.br")
            .data(op_.hoje.addYears(1))
            .data(op_.hoje)
            .campo("2025.1")
            .nulo()
            .campo("1.0")
            .campo("1.0")
            .campo("1.0")
            .campo("2025.1")
            .fimLinha();
        out_.fimCopia();

        out_.copia("fornecedor", "codfornecedor, razaossocialnome, nomefantasia, cnpjcpf, telefone, codcidade");
        static const char* formas[] = {"DISTRIBUIDORA %s LTDA", "ATACADO %s EIRELI", "%s ALIMENTOS S.A.",
                                       "COMERCIAL %s LTDA",     "INDÚSTRIA %s LTDA", "LATICÍNIOS %s LTDA"};
        for (int f = 1; f <= fornecedores_; ++f) {
            const char* palavra = a.um(catalogo::palavrasFornecedor());
            char nome[160];
            // The chosen pattern puts the word at %s; the 160-byte buffer truncates anything
            // longer.
            std::snprintf(nome, sizeof nome, formas[a.entre(0, 5)], palavra);
            std::string razao = nome;
            // Suppliers past the number of available words get a branch suffix, e.g. supplier 25
            // ends in " - FILIAL 25".
            if (f > static_cast<int>(catalogo::palavrasFornecedor().size()))
                razao += " - FILIAL " + std::to_string(f);
            out_.inteiro(f)
                .campo(razao)
                .campo(palavra)
                .campo(cnpj(a))
                .campo(telefone(a))
                .inteiro(a.entre(1, cidades_))
                .fimLinha();
        }
        out_.fimCopia();

        out_.copia("grupo", "codgrupo, nomegrupo");
        n = 0;
        // codgrupo is the group position plus one, as produto.codgrupo writes it.
        for (const auto& g : catalogo::grupos())
            out_.inteiro(++n).campo(g.nome).fimLinha();
        out_.fimCopia();

        // codmarca matches the 1-based codes of planejaCadastros.
        out_.copia("marca", "codmarca, marcadescricao");
        for (std::size_t m = 0; m < marcas_.size(); ++m)
            out_.inteiro(static_cast<std::int64_t>(m + 1)).campo(marcas_[m].nome).fimLinha();
        out_.fimCopia();

        out_.copia("colecao", "codcolecao, nomecolecao");
        out_.inteiro(1).campo("BÁSICOS").fimLinha();
        // Collection names carry the year of hoje.
        out_.inteiro(2).campo("VERÃO " + std::to_string(op_.hoje.year())).fimLinha();
        out_.inteiro(3).campo("INVERNO " + std::to_string(op_.hoje.year())).fimLinha();
        out_.fimCopia();

        out_.copia("tamanhos", "codtamanho, descricao, sequenciamanual");
        n = 0;
        // codtamanho is the catalogue position plus one, as the grade writes t + 1.
        for (const auto& t : catalogo::tamanhos())
            out_.inteiro(++n).campo(t.texto).inteiro(t.sequencia).fimLinha();
        out_.fimCopia();

        // One scale nutrition table per item sold by weight.
        out_.copia("informacoesnutricionais",
                   "codinformacoesnutricionais, descricao, porcao, unidadeporcao, qtdvenergeticokcal, qtdcarboidratos, "
                   "qtdproteinas, qtdgtotais, qtdgsaturadas, qtdgtrans, qtdfalimentar, qtdsodio, pvdiariovenergetico, "
                   "pvdiariocarboidratos, pvdiarioproteinas, pvdiariogtotais, pvdiariogsaturadas, pvdiariofalimentar, "
                   "pvdiariosodio");
        const auto& gs = catalogo::grupos();
        n = 0;
        // One scale table per item, not per product, only for weighed and bakery groups;
        // tabelaNutricional_ keeps (group, item) to code for escreveProdutos, which therefore must
        // run after this.
        for (std::size_t g = 0; g < gs.size(); ++g) {
            if (gs[g].tipo != Tipo::Pesado && gs[g].tipo != Tipo::Padaria)
                continue;
            for (std::size_t i = 0; i < gs[g].itens.size(); ++i) {
                tabelaNutricional_[{static_cast<int>(g), static_cast<int>(i)}] = ++n;
                // Amounts per portion in tenths, within what the kind of food holds; each %VD from its amount.
                const std::int64_t porcao = gs[g].tipo == Tipo::Padaria ? 50 : 100;
                std::int64_t m[8];
                for (std::int64_t& x : m)
                    x = a.entre(0, 999);
                const Nutrientes c = nutrientesDe(perfilNutricional(gs[g]), m);
                // Scales amounts per 100 g to the portion: with 50 g, energy 2850 becomes 1425,
                // written as 142.5, and each %VD is taken from the portion amount.
                const auto p = [porcao](std::int64_t por100) { return por100 * porcao / 100; };
                out_.inteiro(n)
                    .campo(gs[g].itens[i].nome)
                    .campo(std::to_string(porcao))
                    .campo("g")
                    .decimal(p(c.energia()), 1)
                    .decimal(p(c.carboidratos), 1)
                    .decimal(p(c.proteinas), 1)
                    .decimal(p(c.gorduras), 1)
                    .decimal(p(c.saturadas), 1)
                    .decimal(p(c.trans), 1)
                    .decimal(p(c.fibras), 1)
                    .decimal(p(c.sodio), 1)
                    .inteiro(percentualVd(p(c.energia()), vdEnergiaKcal))
                    .inteiro(percentualVd(p(c.carboidratos), vdCarboidratosG))
                    .inteiro(percentualVd(p(c.proteinas), vdProteinasG))
                    .inteiro(percentualVd(p(c.gorduras), vdGordurasTotaisG))
                    .inteiro(percentualVd(p(c.saturadas), vdGordurasSaturadasG))
                    .inteiro(percentualVd(p(c.fibras), vdFibrasG))
                    .inteiro(percentualVd(p(c.sodio), vdSodioMg))
                    .fimLinha();
            }
        }
        out_.fimCopia();
    }

    void escreveProdutos()
    {
        // Stream 3 covers the column draws; offer membership and discounts come from streams 4 and
        // 16, so changing either leaves the columns as they were.
        Aleatorio a = fluxo(op_.semente, 3);
        out_.copia(
            "produto",
            "codproduto, descricao, descricaoexpandida, unidademedida, preco, precorevenda, custodecompra, "
            "quantidade, peso, codfornecedor, codgrupo, codmarca, codcolecao, codalternativoa, codalternativob, "
            "codalternativoc, aplicacao, tipo, classe, inativo, promocao, marcadoretiqueta, locacao01, locacao02, "
            "proporcaocalculopreco, unidadeproporcional, composicaoetiqueta, validade, validaderefriado, "
            "diasaposaberto, outrasinformacoes, ingredientes, obsindividual, tipoalimento, temperatura, "
            "valor_eneretico_gramas, valor_carboidratos_gramas, valor_acucarestotais_gramas, "
            "valor_acucares_adicionado_gramas, valor_proteinas_gramas, valor_gordura_gramas, "
            "valor_gordura_saturada_gramas, valor_gordura_trans_gramas, valor_fibras_alimentares_gramas, "
            "valor_sodio_alimentares_gramas, valor_gramatura, outrosinfo, codinformacoesnutricionais, "
            "datacadastro, diaslembrar");
        Aleatorio promo = fluxo(op_.semente, 4);
        Aleatorio desconto = fluxo(op_.semente, 16);
        for (auto& p : produtos_) {
            const auto& g = grupoDe(p);
            const auto& it = itemDe(p);
            const auto* emb = embalagemDe(p);
            // Promotion membership is decided here because produto.promocao mirrors it.
            p.emPromocao = p.preco > 0 && (p.cod == 2 || p.cod == 7 || (p.cod > 7 && promo.milesimos(40)));
            // The back office lowers produto.preco for the promotion and keeps the price before it in the
            // promotion item (precoantigo): the list and the labels print preco.
            const std::int64_t normal = p.preco;
            // Cod 2 and 7 are always on offer, later products 4 % of the time, unpriced ones
            // never. The offer price is 78 % to 92 % of the normal one, shelf-rounded and one real
            // lower: 1229 at 85 % gives 1044, rounded to 1079, minus 100 is 979.
            if (p.emPromocao) {
                const std::int64_t novo = precoDePrateleira(normal * desconto.entre(78, 92) / 100) - 100;
                p.precoAntigo = normal;
                p.preco = std::max<std::int64_t>(novo, 49); // always below the normal price (at least 0,99)
            }
            // Weighed and bakery products link to their item's scale table, the showcase meat
            // always and the others 70 % of the time.
            if (p.pesado || g.tipo == Tipo::Padaria) {
                auto t = tabelaNutricional_.find({p.grupo, p.item});
                if (t != tabelaNutricional_.end() && (p.cod == 4 || a.milesimos(700)))
                    p.nutricao = t->second;
            }

            out_.inteiro(p.cod).campo(p.descricao);
            // descricaoexpandida for 10 % of products, null for the rest.
            if (a.milesimos(100))
                out_.campo(p.descricao + " - " + g.nome);
            else
                out_.nulo();
            out_.campo(p.unidade);
            out_.dinheiro(p.preco);
            // precorevenda is 86 % to 95 % of the current, possibly offer, price, shelf-rounded;
            // custodecompra on the next line is 55 % to 78 % of the normal price.
            out_.dinheiro(precoDePrateleira(p.preco * a.entre(86, 95) / 100));
            out_.dinheiro(normal * a.entre(55, 78) / 100);
            out_.decimal(p.estoque, 3);
            // peso: package contents in thousandths for Kg and Litro packages, 0 for Unidade or no
            // package; 5KG gives 5.000.
            out_.decimal(
                emb && emb->unidadeProp && std::strcmp(emb->unidadeProp, "Unidade") != 0 ? emb->quantidadeMil : 0, 3);
            out_.inteiro(p.fornecedor);
            // p.grupo is an index, codgrupo its position plus one.
            out_.inteiro(p.grupo + 1);
            out_.inteiroOuNulo(p.marca);
            out_.inteiroOuNulo(p.colecao);
            // Alternative codes: the supplier's reference; clothes carry one per size (G, M, P).
            if (p.confeccao) {
                // Reference codes like REF000012-G, -M and -P for clothes.
                const std::string ref = "REF" + zeros(static_cast<std::uint64_t>(p.cod), 6);
                out_.campo(ref + "-G").campo(ref + "-M").campo(ref + "-P");
            } else {
                // Other products get a numeric supplier reference 30 % of the time, and the second
                // and third alternative codes stay null.
                if (a.milesimos(300))
                    out_.campo(std::to_string(a.entre(100000, 9999999)));
                else
                    out_.nulo();
                out_.nulo().nulo();
            }
            // aplicacao: a warning text for 30 % of household products.
            if (g.tipo == Tipo::Casa && a.milesimos(300))
                out_.campo("USO EXTERNO. MANTENHA FORA DO ALCANCE DE CRIANÇAS.");
            else
                out_.nulo();
            out_.campo("Produto");
            out_.campo(a.milesimos(10) ? "Uso e Consumo" : "Comercializável");
            // inativo, and marcadoretiqueta two lines below: 1 % each, never for the first ten
            // products.
            out_.booleano(p.cod > 10 && a.milesimos(10));
            out_.booleano(p.emPromocao);
            out_.booleano(p.cod > 10 && a.milesimos(10));
            // locacao01 and locacao02 for 40 % of products, both null otherwise.
            if (a.milesimos(400))
                out_.campo("CORREDOR " + std::to_string(a.entre(1, 12)))
                    .campo("PRAT. " + std::to_string(a.entre(1, 6)));
            else
                out_.nulo().nulo();
            // Unit price for the shelf-price law: every pack whose contents are known says them, so the
            // shelf-law label prints a right price per Kg, Litro or Unidade. The draw that once left some out
            // is kept so the columns after it draw as before.
            if (emb && emb->quantidadeMil > 0 && emb->unidadeProp) {
                if (p.cod > 3)
                    a.milesimos(700);
                // proporcaocalculopreco and unidadeproporcional: twelve rolls, 12000 and Unidade,
                // give 12.000 Unidade; packages without contents or unit write 0 and null.
                out_.decimal(emb->quantidadeMil, 3).campo(emb->unidadeProp);
            } else {
                out_.decimal(0, 3).nulo();
            }
            if (p.confeccao)
                out_.campo(a.milesimos(500) ? "100% ALGODÃO" : "96% ALGODÃO 4% ELASTANO");
            else
                out_.nulo();
            out_.inteiro(p.validade);
            // validaderefriado: 1 to 3 days for weighed goods only.
            out_.inteiro(g.tipo == Tipo::Pesado ? a.entre(1, 3) : 0);
            // diasaposaberto text for liquid food only.
            if (p.alimento && p.liquido)
                out_.campo("APÓS ABERTO, CONSUMIR EM ATÉ 3 DIAS");
            else
                out_.nulo();
            out_.campoOuNulo(p.alimento && a.milesimos(200) ? "CONTÉM GLÚTEN. ALÉRGICOS: CONTÉM DERIVADOS DE LEITE."
                                                            : "");
            // Ingredients only for food that has them; the empty text becomes null.
            out_.campoOuNulo(it.ingredientes && p.alimento ? it.ingredientes : "");
            out_.campoOuNulo(a.milesimos(50) ? "CONFERIR VALIDADE NO RECEBIMENTO" : "");
            if (p.alimento) {
                out_.campo(p.liquido ? "Líquidos" : "Sólidos e semissólidos");
                // Weighed goods and LATICÍNIOS get the cold-storage text.
                const bool frio = g.tipo == Tipo::Pesado || std::strcmp(g.nome, "LATICÍNIOS") == 0;
                out_.campo(frio ? "CONSERVAR RESFRIADO DE 0°C A 5°C" : "CONSERVAR EM LOCAL SECO E AREJADO");
                // Amounts per portion, typed with a decimal comma as the back office does, within what the kind
                // of food holds. Ten draws and then the portion, as many and in the order the other columns
                // of the product follow.
                std::int64_t m[8];
                // These amounts are drawn per product, apart from the scale table and from
                // informacoesadicionaisproduto.
                for (std::int64_t& x : m)
                    x = a.entre(0, 999);
                const std::int64_t adicionados = a.entre(0, 999);
                a.entre(0, 999); // kept so the columns after it draw as before
                const Nutrientes c = nutrientesDe(perfilNutricional(g), m);
                // Portion: 200 ml for liquids, otherwise 5 g to 100 g in steps of 5.
                const std::int64_t porcao = p.liquido ? 200 : a.entre(1, 20) * 5;
                const auto porPorcao = [porcao](std::int64_t por100) { return por100 * porcao / 100; };
                // Order of the ten valor_* columns; added sugars are a share of the sugars.
                const std::int64_t v[] = {c.energia(), c.carboidratos, c.acucares, c.acucares * adicionados / 999,
                                          c.proteinas, c.gorduras, c.saturadas, c.trans, c.fibras, c.sodio};
                // Decimal comma, one place: energy 2850 per 100 g at a 30 g portion is 855,
                // written 85,5.
                for (std::int64_t x : v)
                    out_.campo(Saida::textoDecimal(porPorcao(x), 1, ','));
                out_.campo(std::to_string(porcao));
            } else {
                // Thirteen nulls fill tipoalimento, temperatura, the ten amounts and the portion.
                for (int k = 0; k < 13; ++k)
                    out_.nulo();
            }
            out_.campoOuNulo(a.milesimos(30) ? "PRODUTO NACIONAL" : "");
            out_.inteiroOuNulo(p.nutricao);
            // datacadastro up to 1500 days before hoje.
            out_.data(op_.hoje.addDays(-a.entre(0, 1500)));
            out_.inteiro(0);
            out_.fimLinha();
        }
        out_.fimCopia();
    }

    // Codes grouped by brand: 789, three digits from 100 + brand % 900 and a per-brand counter
    // from 1, so the first code of brand 5 is 789105000001 plus its check digit; products without
    // brand use brand 0. Once a brand has used 999999 codes, or for an index beyond the counters,
    // it falls back to 780 and a shared nine-digit counter.
    std::string novoEan13(int marca)
    {
        const std::size_t m = static_cast<std::size_t>(marca);
        if (m < contadorMarca_.size() && contadorMarca_[m] < 1000000)
            return comDigito("789" + zeros(100 + m % 900, 3) + zeros(contadorMarca_[m]++, 6));
        return comDigito("780" + zeros(contadorEan13_++, 9));
    }

    void escreveCodigosBarra()
    {
        Aleatorio a = fluxo(op_.semente, 5);
        // One counter per brand code plus brand 0, all starting at 1; it must be set before any
        // novoEan13 call.
        contadorMarca_.assign(marcas_.size() + 1, 1);
        out_.copia("codigobarra",
                   "codcodigobarra, codproduto, codigobarra, fatorbaixa, indicedesconto, campo1, campo2, "
                   "quantidadecodbarra, marcador, status, utilizaressecodigonfe");
        // Writes one code row; codcodigobarra runs across all products, and indicedesconto is in
        // thousandths.
        auto linha = [&](const Produto& p, const std::string& codigo, int fator, std::int64_t indiceMil,
                         const std::string& campo1, bool nfe) {
            out_.inteiro(++codigosBarra_)
                .inteiro(p.cod)
                .campo(codigo)
                .inteiro(fator)
                .decimal(indiceMil, 3)
                .campoOuNulo(campo1)
                .nulo()
                .nulo()
                .booleano(false)
                .campo("Ativo")
                .booleano(nfe)
                .fimLinha();
        };
        // Pack code: indicator 1 for packs under 24 and 2 for 24, then the first 12 digits of the
        // product's EAN-13 and a new check digit, 14 digits in all, labelled FARDO 6, CX 12 or CX
        // 24; p.ean13 must already be set.
        auto dun14 = [&](Produto& p, int fator, std::int64_t indiceMil) {
            const char indicador = fator >= 24 ? '2' : '1';
            linha(p, comDigito(std::string(1, indicador) + p.ean13.substr(0, 12)), fator, indiceMil,
                  (fator >= 12 ? "CX " : "FARDO ") + std::to_string(fator), false);
        };

        for (auto& p : produtos_) {
            const auto& g = grupoDe(p);
            // Fixed codes of the first products: a 13-digit code with a 14-digit pack of 6, an EAN-8,
            // none (sold by weight), a UPC-A, and a 13-digit code with a 13-digit pack of 12.
            switch (p.cod) {
            case 1:
                p.ean13 = novoEan13(p.marca);
                linha(p, p.ean13, 1, 0, "", true);
                dun14(p, 6, 0);
                continue;
            case 2:
                p.ean13 = novoEan13(p.marca);
                linha(p, p.ean13, 1, 0, "500g", true);
                continue;
            case 3:
                // EAN-8: 78, a five-digit counter and the check digit.
                linha(p, comDigito("78" + zeros(contadorEan8_++, 5)), 1, 0, "", true);
                continue;
            case 4:
                continue;
            case 5:
                // UPC-A as 12 digits: a leading 0, ten counter digits and the check digit.
                linha(p, comDigito("0" + zeros(contadorUpc_++, 10)), 1, 0, "", true);
                continue;
            case 7:
                p.ean13 = novoEan13(p.marca);
                linha(p, p.ean13, 1, 0, "", true);
                // A second EAN-13 for a case of 12, indicedesconto 1.000.
                linha(p, novoEan13(p.marca), 12, 1000, "CX 12", false);
                continue;
            default:
                break;
            }
            if (g.tipo == Tipo::Pesado || g.tipo == Tipo::Padaria)
                continue; // weighed at the counter: the scale prints its own code
            if (a.milesimos(20))
                continue; // not coded yet
            // 4 % EAN-8 while five-digit serials remain, 3 % UPC-A (which also takes the EAN-8
            // share once those run out), and the rest EAN-13, 10 % of which get an older second
            // code.
            const int r = static_cast<int>(a.entre(0, 999));
            if (r < 40 && contadorEan8_ < 100000) {
                linha(p, comDigito("78" + zeros(contadorEan8_++, 5)), 1, 0, "", true);
            } else if (r < 70) {
                linha(p, comDigito("0" + zeros(contadorUpc_++, 10)), 1, 0, "", true);
            } else {
                p.ean13 = novoEan13(p.marca);
                linha(p, p.ean13, 1, 0, "", true);
                if (a.milesimos(100))
                    linha(p, novoEan13(p.marca), 1, 0, "EMBALAGEM ANTIGA", false);
            }
            // Packs of the unit: a 14-digit code of the case, or a 13-digit code of a kit.
            if (!p.ean13.empty() && (g.tipo == Tipo::Bebida || g.tipo == Tipo::Embalado || g.tipo == Tipo::Casa) &&
                a.milesimos(120)) {
                static const int fatores[] = {6, 12, 24};
                // Five entries, so an index of 0 comes out in two of five draws, 1.000 in two and
                // 1.050 in one.
                static const int indices[] = {0, 0, 1000, 1000, 1050};
                dun14(p, fatores[a.entre(0, 2)], indices[a.entre(0, 4)]);
            } else if (!p.ean13.empty() && a.milesimos(20)) {
                linha(p, novoEan13(p.marca), 3, 1000, "KIT 3 UN", false);
            }
        }
        out_.fimCopia();
    }

    // Writes sizes and colours for clothing only.
    void escreveGrade()
    {
        Aleatorio a = fluxo(op_.semente, 6);
        out_.copia("grade", "codgrade, codproduto, nomegrade, codtamanho, codcor, cor, codigobarra, quantidade");
        const auto& ts = catalogo::tamanhos();
        const auto& cs = catalogo::cores();
        for (const auto& p : produtos_) {
            if (!p.confeccao)
                continue;
            // Size positions: 6 to 11 (36 to 46) for trousers, 12 (ÚNICO) for socks, 1 to 5 (P to
            // XG) for the rest, chosen by text in the item name.
            const bool numerado = std::strstr(itemDe(p).nome, "CALÇA") != nullptr;
            const int de = numerado ? 6 : (std::strstr(itemDe(p).nome, "MEIA") ? 12 : 1);
            const int ate = numerado ? 11 : (de == 12 ? 12 : 5);
            // One to three consecutive colours, wrapping after the last: starting at position 6
            // with two colours gives positions 6 and 0.
            const int nCores = static_cast<int>(a.entre(1, 3));
            const int primeiraCor = static_cast<int>(a.entre(0, static_cast<std::int64_t>(cs.size()) - 1));
            for (int c = 0; c < nCores; ++c) {
                const int cor = (primeiraCor + c) % static_cast<int>(cs.size());
                for (int t = de; t <= ate; ++t) {
                    ++grades_;
                    out_.inteiro(grades_)
                        .inteiro(p.cod)
                        .campo(ts[static_cast<std::size_t>(t)].texto)
                        .inteiro(t + 1)
                        .inteiro(cor + 1)
                        .campo(cs[static_cast<std::size_t>(cor)]);
                    // 90 % get a 13-digit code of 20, the grade number in ten digits and a check
                    // digit; the rest get an empty string, not null.
                    if (a.milesimos(900))
                        out_.campo(comDigito("20" + zeros(static_cast<std::uint64_t>(grades_), 10)));
                    else
                        out_.campo("");
                    // Stock per grade from 0 to 30 units.
                    out_.decimal(a.entre(0, 30) * 1000, 3).fimLinha();
                }
            }
        }
        out_.fimCopia();
    }

    void escreveNutricao()
    {
        Aleatorio a = fluxo(op_.semente, 7);
        out_.copia(
            "informacoesadicionaisproduto",
            "codinformacoesadicionaisproduto, codproduto, quantidadeporporcao, valorenergetico, valorenergeticoporc, "
            "carboidratos, carboidratosporc, proteinas, proteinasporc, gordurastotais, gordurastotaisporc, "
            "gordurassaturadas, gordurassaturadasporc, gordurastrans, gordurastransporc, colesterol, colesterolporc, "
            "fibraalimentar, fibraalimentarporc, calcio, calcioporc, ferro, ferroporc, sodio, sodioporc, "
            "acucarestotais, acucarestotaisporc, acucaresadicionados, acucaresadicionadosporc");
        int n = 0;
        for (const auto& p : produtos_) {
            // Food only: products 1 and 2 always, others 60 %; the draw is made only for food
            // after product 2, which keeps the stream's order.
            if (!p.alimento || !(p.cod <= 2 || a.milesimos(600)))
                continue;
            // quantidadeporporcao 1 to 12 for 30 %, else an empty string.
            out_.inteiro(++n).inteiro(p.cod).campo(a.milesimos(300) ? std::to_string(a.entre(1, 12)) : "");
            // Per 100 g (or 100 ml), within what the kind of food holds; about one in five is high in sugar,
            // saturated fat or sodium (the top of its range). Amounts in tenths that add up (added sugars within
            // the sugars, within the carbohydrates; saturated and trans fat within the total), the energy from
            // them, each %VD from its amount.
            const Perfil& perfil = perfilNutricional(grupoDe(p));
            // About one in five gets sugar, saturated fat and sodium draws of 800 to 999, the top
            // fifth of their ranges.
            const bool alto = a.milesimos(200);
            std::int64_t m[8];
            for (std::int64_t& x : m)
                x = a.entre(0, 999);
            if (alto)
                m[1] = m[4] = m[7] = a.entre(800, 999); // sugar, saturated fat and sodium
            const Nutrientes c = nutrientesDe(perfil, m);
            const std::int64_t carboidratos = c.carboidratos, acucares = c.acucares, proteinas = c.proteinas;
            // Added sugars are a share of the sugars, so they never exceed them.
            const std::int64_t adicionados = acucares * a.entre(0, 999) / 999;
            const std::int64_t saturadas = c.saturadas, trans = c.trans, totais = c.gorduras;
            const std::int64_t energia = c.energia(), sodio = c.sodio, fibras = c.fibras;
            // Cholesterol, calcium and iron are drawn straight from the profile's bounds.
            const std::int64_t colesterol = a.entre(perfil.colesterol.min, perfil.colesterol.max);
            const std::int64_t calcio = a.entre(perfil.calcio.min, perfil.calcio.max);
            const std::int64_t ferro = a.entre(perfil.ferro.min, perfil.ferro.max);
            // Amount and %VD; trans fat, total sugars and cholesterol have no daily value (0).
            const std::int64_t por100[13][2] = {
                {energia, percentualVd(energia, vdEnergiaKcal)},
                {carboidratos, percentualVd(carboidratos, vdCarboidratosG)},
                {proteinas, percentualVd(proteinas, vdProteinasG)},
                {totais, percentualVd(totais, vdGordurasTotaisG)},
                {saturadas, percentualVd(saturadas, vdGordurasSaturadasG)},
                {trans, 0},
                {colesterol, 0},
                {fibras, percentualVd(fibras, vdFibrasG)},
                {calcio, percentualVd(calcio, vdCalcioMg)},
                {ferro, percentualVd(ferro, vdFerroMg)},
                {sodio, percentualVd(sodio, vdSodioMg)},
                {acucares, 0},
                {adicionados, percentualVd(adicionados, vdAcucaresAdicionadosG)},
            };
            // Each of the 13 pairs becomes an amount with one decimal and a comma, then a whole
            // %VD: iron of 30 tenths of mg against 14 gives (600 + 14) / 28 = 21.
            for (const auto& v : por100)
                out_.campo(Saida::textoDecimal(v[0], 1, ',')).inteiro(v[1]);
            out_.fimLinha();
        }
        out_.fimCopia();
    }

    void escreveReceitas()
    {
        // Inputs are packaged, non-weighed food products of the Embalado groups.
        Aleatorio a = fluxo(op_.semente, 8);
        // Ingredients of what the bakery makes come from the grocery and dairy shelves.
        std::vector<const Produto*> insumos;
        for (const auto& p : produtos_)
            if (p.alimento && !p.pesado && grupoDe(p).tipo == Tipo::Embalado)
                insumos.push_back(&p);
        out_.copia("produtoorigemfinal", "id, codprodutoorigem, codprodutofinal, quantidade, tipo, precoreceita");
        int n = 0;
        for (const auto& p : produtos_) {
            // Each bakery product gets 2 to 6 lines drawn with repetition, so one input can appear
            // twice; with no inputs nothing is written.
            if (grupoDe(p).tipo != Tipo::Padaria || insumos.empty())
                continue;
            const int k = static_cast<int>(a.entre(2, 6));
            for (int i = 0; i < k; ++i) {
                const Produto* in = a.um(insumos);
                // quantidade 0.010 to 2.000; precoreceita is 5 % to 50 % of the input's price as
                // left by escreveProdutos, offers included.
                out_.inteiro(++n)
                    .inteiro(in->cod)
                    .inteiro(p.cod)
                    .decimal(a.entre(10, 2000), 3)
                    .campo(a.milesimos(800) ? "Ingrediente" : "Embalagem")
                    .dinheiro(in->preco * a.entre(5, 50) / 100)
                    .fimLinha();
            }
        }
        out_.fimCopia();
    }

    void escreveLotes()
    {
        Aleatorio a = fluxo(op_.semente, 9);
        out_.copia(
            "loteproduto",
            "codloteproduto, codproduto, numerolote, quantidadelote, datacompra, datavalidade, status, cprodanvisa");
        int n = 0;
        for (const auto& p : produtos_) {
            // Food only: product 1 always, others 15 %, each with 1 to 3 lots.
            if (!p.alimento || !(p.cod == 1 || a.milesimos(150)))
                continue;
            const int k = static_cast<int>(a.entre(1, 3));
            for (int i = 0; i < k; ++i) {
                const QDate compra = op_.hoje.addDays(-a.entre(1, 120));
                // Expiry is the purchase date plus the shelf life, at least 5 days; a lot expired
                // before hoje is written as Vencido.
                const QDate validade = compra.addDays(std::max(p.validade, 5));
                char lote[32];
                // Lot number: L, two-digit year, month and day of the purchase, a hyphen and a
                // number from 1 to 99.
                std::snprintf(lote, sizeof lote, "L%02d%02d%02d-%02d", compra.year() % 100, compra.month(),
                              compra.day(), static_cast<int>(a.entre(1, 99)));
                out_.inteiro(++n)
                    .inteiro(p.cod)
                    .campo(lote)
                    .decimal(a.entre(6, 500) * 1000, 3)
                    .data(compra)
                    .data(validade)
                    .campo(validade < op_.hoje ? "Vencido" : "Ativo")
                    .nulo()
                    .fimLinha();
            }
        }
        out_.fimCopia();
    }

    void escrevePrecosPorQuantidade()
    {
        Aleatorio a = fluxo(op_.semente, 10);
        out_.copia("precoporquantidadeproduto",
                   "codprecoporquantidadeproduto, codproduto, quantidade, valorunitario, descontopreco");
        int n = 0;
        for (const auto& p : produtos_) {
            // Priced products sold by unit only: product 2 always, others 3 %.
            if (p.preco <= 0 || p.pesado || !(p.cod == 2 || a.milesimos(30)))
                continue;
            static const int faixas[] = {3, 6, 12};
            for (int i = 0; i < 3; ++i) {
                // 3, 6 and 12 units at 3 %, 6 % and 9 % off: at 979 cents, 3 units give 979 * 97 /
                // 100 = 949, and descontopreco is written as 3.00.
                const int desconto = 3 * (i + 1);
                out_.inteiro(++n)
                    .inteiro(p.cod)
                    .decimal(faixas[i] * 1000, 3)
                    .dinheiro(p.preco * (100 - desconto) / 100)
                    .decimal(desconto * 100, 2)
                    .fimLinha();
            }
        }
        out_.fimCopia();
    }

    void escreveCodigosExternos()
    {
        Aleatorio a = fluxo(op_.semente, 11);
        out_.copia("codigoexterno",
                   "codcodigoexterno, codproduto, codfornecedor, codigoexterno, exportado, descricaoproduto");
        int n = 0;
        for (const auto& p : produtos_) {
            // Product 1 always, others 20 %; 20 % of those get a second code from the same
            // supplier.
            if (!(p.cod == 1 || a.milesimos(200)))
                continue;
            const int k = a.milesimos(200) ? 2 : 1;
            // descricaoproduto is cut to 60 bytes on a character boundary.
            for (int i = 0; i < k; ++i)
                out_.inteiro(++n)
                    .inteiro(p.cod)
                    .inteiro(p.fornecedor)
                    .campo(std::to_string(a.entre(1000, 999999)))
                    .booleano(true)
                    .campo(inicioUtf8(p.descricao, 60))
                    .fimLinha();
        }
        out_.fimCopia();
    }

    void escrevePromocoes()
    {
        Aleatorio a = fluxo(op_.semente, 12);
        const QDate h = op_.hoje;
        // Four promotions dated from hoje: 1, 2 and 4 running, 3 ended and inactive; 4 is the
        // take-and-pay kind.
        out_.copia("promocao", "codpromocao, descricao, tipopromocao, status, datainicial, datafinal");
        out_.inteiro(1)
            .campo("OFERTAS DA SEMANA")
            .campo("Normal")
            .booleano(true)
            .data(h.addDays(-3))
            .data(h.addDays(4))
            .fimLinha();
        out_.inteiro(2)
            .campo("ANIVERSÁRIO DA LOJA")
            .campo("Normal")
            .booleano(true)
            .data(h.addDays(-10))
            .data(h.addDays(20))
            .fimLinha();
        out_.inteiro(3)
            .campo("QUEIMA DE ESTOQUE")
            .campo("Normal")
            .booleano(false)
            .data(h.addDays(-60))
            .data(h.addDays(-30))
            .fimLinha();
        out_.inteiro(4)
            .campo("LEVE 3 PAGUE 2")
            .campo("Leve Pague")
            .booleano(true)
            .data(h.addDays(-5))
            .data(h.addDays(25))
            .fimLinha();
        out_.fimCopia();

        out_.copia("promocaoproduto", "codpromocaoproduto, codpromocao, codproduto, precoantigo, precopromocao");
        int n = 0;
        for (const auto& p : produtos_) {
            // Offers list the normal price as precoantigo and the lowered produto.preco; product 2
            // goes into promotion 1 and 3 - promocao swaps 1 and 2. Of the other priced products,
            // 1.5 % go into promotion 3 or 4 at 80 % of their price, while produto.preco and
            // produto.promocao stay as written.
            if (p.emPromocao) {
                const int promocao = p.cod == 2 ? 1 : static_cast<int>(a.entre(1, 2));
                out_.inteiro(++n)
                    .inteiro(promocao)
                    .inteiro(p.cod)
                    .dinheiro(p.precoAntigo)
                    .dinheiro(p.preco)
                    .fimLinha();
                if (a.milesimos(100)) // also in the other running promotion, at the same prices
                    out_.inteiro(++n)
                        .inteiro(3 - promocao)
                        .inteiro(p.cod)
                        .dinheiro(p.precoAntigo)
                        .dinheiro(p.preco)
                        .fimLinha();
            } else if (p.preco > 0 && a.milesimos(15)) {
                // Items of the ended or of the other kind of promotion do not count as on offer.
                out_.inteiro(++n)
                    .inteiro(a.milesimos(500) ? 3 : 4)
                    .inteiro(p.cod)
                    .dinheiro(p.preco)
                    .dinheiro(p.preco * 80 / 100)
                    .fimLinha();
            }
        }
        out_.fimCopia();
    }

    void escreveAlteracoesPreco()
    {
        Aleatorio a = fluxo(op_.semente, 13);
        out_.copia("alteracaodepreco",
                   "codalteracaodepreco, codproduto, dataalteracao, precoanterior, preconovo, impresso");
        int n = 0;
        for (const auto& p : produtos_) {
            // Product 3 always, never printed; others 5 %, of which 60 % printed.
            if (p.preco <= 0 || !(p.cod == 3 || a.milesimos(50)))
                continue;
            const bool impresso = p.cod != 3 && a.milesimos(600);
            // dataalteracao is text YYYY-MM-DD 08:MM:00 within the last 30 days; precoanterior is
            // 85 % to 110 % of the current price.
            out_.inteiro(++n)
                .inteiro(p.cod)
                .campo(op_.hoje.addDays(-a.entre(0, 30)).toString(Qt::ISODate).toStdString() +
                       " 08:" + zeros(static_cast<std::uint64_t>(a.entre(0, 59)), 2) + ":00")
                .dinheiro(p.preco * a.entre(85, 110) / 100)
                .dinheiro(p.preco)
                .booleano(impresso)
                .fimLinha();
        }
        out_.fimCopia();
    }

    void escreveClientesEVendas()
    {
        Aleatorio a = fluxo(op_.semente, 14);
        // One client per 10 products, 30 to 50000.
        const int clientes = static_cast<int>(quantos(10, 30, 50000));
        out_.copia("cliente",
                   "codcliente, razaosocialnome, cnpjcpf, codfidelidade, logradouro, numero, complemento, bairro, cep, "
                   "codcidade, telefone");
        for (int c = 1; c <= clientes; ++c) {
            // A person's name is drawn for every client before 10 % are replaced by a shop name
            // with a CNPJ; the others get a CPF.
            std::string nome = std::string(a.um(catalogo::prenomes())) + " " + a.um(catalogo::sobrenomes()) + " " +
                               a.um(catalogo::sobrenomes());
            const bool empresa = a.milesimos(100);
            if (empresa)
                nome = "MERCADINHO " + std::string(a.um(catalogo::palavrasFornecedor())) + " LTDA";
            out_.inteiro(c).campo(nome).campo(empresa ? cnpj(a) : cpf(a));
            // Loyalty code for half the clients: 29, the client number in ten digits and a check
            // digit.
            if (a.milesimos(500))
                out_.campo(comDigito("29" + zeros(static_cast<std::uint64_t>(c), 10)));
            else
                out_.nulo();
            out_.campo(a.um(catalogo::ruas()))
                .campo(std::to_string(a.entre(1, 3000)))
                .campoOuNulo(a.milesimos(200) ? "APTO " + std::to_string(a.entre(11, 804)) : "")
                .campo(a.um(catalogo::bairros()))
                .campo(cep(a))
                .inteiro(a.entre(1, cidades_))
                .campo(telefone(a))
                .fimLinha();
        }
        out_.fimCopia();

        static const char* vendedores[] = {"CARLOS EDUARDO", "JULIANA MOREIRA",  "ROBERTO SANTOS",
                                           "FERNANDA LIMA",  "MÁRCIO ARAÚJO",    "PATRÍCIA GONÇALVES",
                                           "ANDRÉ LUÍS",     "CONCEIÇÃO BATISTA"};
        out_.copia("vendedor", "codvendedor, nome");
        // Sellers 1 to 8, the range the sale and order rows draw from.
        for (int v = 0; v < 8; ++v)
            out_.inteiro(v + 1).campo(vendedores[v]).fimLinha();
        out_.fimCopia();

        // One sale per 20 products, 20 to 20000; numeronf is 1000 plus the sale number, and
        // quantities and totals are drawn, not summed from items.
        const int vendas = static_cast<int>(quantos(20, 20, 20000));
        out_.copia("venda",
                   "codvenda, numeronf, datavenda, codcliente, codvendedor, numerovolume, quantidade, valortotal");
        for (int v = 1; v <= vendas; ++v)
            out_.inteiro(v)
                .inteiro(1000 + v)
                .data(op_.hoje.addDays(-a.entre(0, 90)))
                .inteiro(a.entre(1, clientes))
                .inteiro(a.entre(1, 8))
                .inteiro(a.entre(1, 5))
                .decimal(a.milesimos(100) ? a.entre(1, 40) * 1000 + 500 : a.entre(1, 40) * 1000, 3)
                .dinheiro(a.entre(1000, 500000))
                .fimLinha();
        out_.fimCopia();

        // One order per 40 products, 10 to 10000; 15 % have no seller, and delivery is 0 to 10
        // days after the order.
        const int pedidos = static_cast<int>(quantos(40, 10, 10000));
        out_.copia("pedidovenda", "codpedidovenda, datapedido, dataentrega, codcliente, codvendedor, valortotal");
        for (int v = 1; v <= pedidos; ++v) {
            const QDate d = op_.hoje.addDays(-a.entre(0, 60));
            out_.inteiro(v).data(d).data(d.addDays(a.entre(0, 10))).inteiro(a.entre(1, clientes));
            if (a.milesimos(150))
                out_.nulo();
            else
                out_.inteiro(a.entre(1, 8));
            out_.dinheiro(a.entre(1000, 300000)).fimLinha();
        }
        out_.fimCopia();
    }

    void escreveCompras()
    {
        Aleatorio a = fluxo(op_.semente, 15);
        // Product codes indexed by supplier code; slot 0 stays empty.
        std::vector<std::vector<int>> porFornecedor(static_cast<std::size_t>(fornecedores_ + 1));
        for (const auto& p : produtos_)
            porFornecedor[static_cast<std::size_t>(p.fornecedor)].push_back(p.cod);
        // One purchase per 50 products, 10 to 10000, so purchases 2 and 3 always exist.
        const int compras = static_cast<int>(quantos(50, 10, 10000));
        struct Compra {
            int numero, fornecedor;
        };
        std::vector<Compra> cs;
        for (int c = 1; c <= compras; ++c) {
            // Row 2 reuses the first number with the next supplier, wrapping, so supplier 15 of 15
            // gives 1; row 3 repeats the first row exactly.
            Compra k{static_cast<int>(a.entre(1000, 999999)), static_cast<int>(a.entre(1, fornecedores_))};
            // The same number from another supplier, and a second delivery under one number.
            if (c == 2)
                k = {cs[0].numero, cs[0].fornecedor % fornecedores_ + 1};
            if (c == 3)
                k = cs[0];
            cs.push_back(k);
        }
        out_.copia("compra", "codcompra, numeronf, codfornecedor, dataemissao, dataentrada, valortotal");
        for (std::size_t c = 0; c < cs.size(); ++c) {
            const QDate emissao = op_.hoje.addDays(-a.entre(1, 180));
            // valortotal starts at 0 and is set by the UPDATE after produtocompra.
            out_.inteiro(static_cast<std::int64_t>(c + 1))
                .inteiro(cs[c].numero)
                .inteiro(cs[c].fornecedor)
                .data(emissao)
                .data(emissao.addDays(a.entre(0, 5)))
                .dinheiro(0)
                .fimLinha();
        }
        out_.fimCopia();

        out_.copia("produtocompra", "codprodutocompra, codcompra, codproduto, quantidade, valorunitario, valortotal");
        int n = 0;
        for (std::size_t c = 0; c < cs.size(); ++c) {
            const auto& daquele = porFornecedor[static_cast<std::size_t>(cs[c].fornecedor)];
            const int linhas = static_cast<int>(a.entre(1, 25));
            for (int l = 0; l < linhas; ++l) {
                // 80 % of lines take a product of the purchase's supplier when it has any, the
                // rest any product.
                const int cod =
                    !daquele.empty() && a.milesimos(800) ? a.um(daquele) : static_cast<int>(a.entre(1, op_.produtos));
                // Product codes are positions plus one.
                const Produto& p = produtos_[static_cast<std::size_t>(cod - 1)];
                // Weighed goods 1 to 30 kg, others 5 % half units, otherwise 1 to 48 units.
                const std::int64_t qtd = p.pesado
                                             ? a.entre(1000, 30000)
                                             : (a.milesimos(50) ? a.entre(1, 9) * 1000 + 500 : a.entre(1, 48) * 1000);
                // Unit cost 55 % to 75 % of the product's current price, at least 10 cents, so
                // unpriced products cost 10.
                const std::int64_t unitario = std::max<std::int64_t>(p.preco * a.entre(55, 75) / 100, 10);
                // The line total is unit price times quantity in thousandths: 650 cents for 1.500
                // gives 975.
                out_.inteiro(++n)
                    .inteiro(static_cast<std::int64_t>(c + 1))
                    .inteiro(cod)
                    .decimal(qtd, 3)
                    .dinheiro(unitario)
                    .dinheiro(unitario * qtd / 1000)
                    .fimLinha();
            }
        }
        out_.fimCopia();
        // Runs after both COPY blocks, setting each purchase's total to the sum of its lines.
        out_.texto("UPDATE compra SET valortotal = t.total FROM (SELECT codcompra, sum(valortotal) AS total FROM "
                   "produtocompra "
                   "GROUP BY codcompra) t WHERE t.codcompra = compra.codcompra;\n");
    }

    void escreveConfiguracao()
    {
        out_.copia("precadastroservico", "codservico, descricao, peso, preco, codigo");
        // peso in thousandths: 500 is written 0.500.
        out_.inteiro(1).campo("MARMITEX PEQUENA").decimal(500, 3).dinheiro(1890).nulo().fimLinha();
        out_.inteiro(2).campo("MARMITEX GRANDE").decimal(800, 3).dinheiro(2490).nulo().fimLinha();
        out_.inteiro(3).campo("SELF-SERVICE").decimal(1000, 3).dinheiro(6990).nulo().fimLinha();
        out_.fimCopia();

        out_.copia("caixa",
                   "codcaixa, codmodeloserie, numerocaixa, modelo, marca, status, numeroloja, dataultimaabertura");
        out_.inteiro(1)
            .inteiro(1)
            .campo("001")
            .campo("TP-4200 ST")
            .campo("IMPRESSA")
            .campo("Livre")
            .campo("0001")
            .data(op_.hoje)
            .fimLinha();
        out_.inteiro(2)
            .inteiro(1)
            .campo("002")
            .campo("K9")
            .campo("DATAVALE")
            .campo("Livre")
            .campo("0001")
            .data(op_.hoje)
            .fimLinha();
        out_.fimCopia();

        out_.copia("destinoetiqueta", "coddestinoetiqueta, destinoetiqueta");
        out_.inteiro(1).campo("CAIXA 01").fimLinha();
        out_.inteiro(2).campo("DEPÓSITO").fimLinha();
        out_.inteiro(3).campo("AÇOUGUE").fimLinha();
        out_.fimCopia();

        // versaobanco stays empty: the label program's update scripts have not run on this database.
        out_.copia("configuracao",
                   "codconfiguracao, versaobanco, pdvquantidade4casasdecimais, pdvsomentecomercializavel");
        out_.inteiro(1).nulo().booleano(false).booleano(false).fimLinha();
        out_.fimCopia();
        out_.copia("configuracao2", "codconfiguracao");
        out_.inteiro(1).fimLinha();
        out_.fimCopia();
    }

    void ajustaSequencias()
    {
        // Every table written with explicit keys, paired with its key column; a new keyed table
        // needs an entry here.
        static const char* chaves[][2] = {
            {"cidade", "codcidade"},
            {"emitente", "codemitente"},
            {"fornecedor", "codfornecedor"},
            {"grupo", "codgrupo"},
            {"marca", "codmarca"},
            {"colecao", "codcolecao"},
            {"informacoesnutricionais", "codinformacoesnutricionais"},
            {"produto", "codproduto"},
            {"codigobarra", "codcodigobarra"},
            {"tamanhos", "codtamanho"},
            {"grade", "codgrade"},
            {"informacoesadicionaisproduto", "codinformacoesadicionaisproduto"},
            {"produtoorigemfinal", "id"},
            {"loteproduto", "codloteproduto"},
            {"precoporquantidadeproduto", "codprecoporquantidadeproduto"},
            {"codigoexterno", "codcodigoexterno"},
            {"promocao", "codpromocao"},
            {"promocaoproduto", "codpromocaoproduto"},
            {"alteracaodepreco", "codalteracaodepreco"},
            {"cliente", "codcliente"},
            {"vendedor", "codvendedor"},
            {"venda", "codvenda"},
            {"pedidovenda", "codpedidovenda"},
            {"compra", "codcompra"},
            {"produtocompra", "codprodutocompra"},
            {"precadastroservico", "codservico"},
            {"caixa", "codcaixa"},
            {"destinoetiqueta", "coddestinoetiqueta"},
            {"configuracao", "codconfiguracao"},
            {"configuracao2", "codconfiguracao"},
        };
        // Keys were written explicitly: move each sequence past them so new rows get fresh keys.
        for (const auto& c : chaves) {
            char s[400];
            // setval with false makes the next nextval return max + 1, or 1 for an empty table.
            std::snprintf(s, sizeof s,
                          "SELECT setval(pg_get_serial_sequence('%s', '%s'), coalesce((SELECT max(%s) FROM %s), 0) + "
                          "1, false);\n",
                          c[0], c[1], c[1], c[0]);
            out_.texto(s);
        }
    }

    // A reference: the options must outlive the Gerador.
    const OpcoesGerador& op_;
    Saida out_;
    // Index is codmarca - 1.
    std::vector<Marca> marcas_;
    // (group, item) to its brand codes in catalogue order.
    std::map<std::pair<int, int>, std::vector<int>> marcasDoItem_;
    // (group, item) to codinformacoesnutricionais, filled by escreveCadastros.
    std::map<std::pair<int, int>, int> tabelaNutricional_;
    std::vector<Produto> produtos_;
    // Next EAN-13 serial per brand code, brand 0 included.
    std::vector<std::uint64_t> contadorMarca_;
    int fornecedores_ = 0;
    int cidades_ = 0;
    // Last codgrade written, also embedded in the grade barcodes.
    int grades_ = 0;
    std::int64_t codigosBarra_ = 0;
    // EAN-8 serials run from 1 to 99999.
    std::uint64_t contadorEan8_ = 1;
    std::uint64_t contadorEan13_ = 1;
    std::uint64_t contadorUpc_ = 3400000000ULL;
};

// True only for one or more ASCII digits, at most maximo characters.
bool soDigitos(const QString& s, int maximo)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return s.size() <= maximo && re.match(s).hasMatch();
}

} // namespace

// GS1 check digit: from the rightmost digit, weights 3, 1, 3 and so on, and the digit brings the
// sum to a multiple of 10; for "12", 2 * 3 + 1 = 7, so the digit is 3. Any length works, serving
// EAN-8, UPC-A, EAN-13 and 14-digit codes alike; non-digits are not checked.
char digitoVerificadorGs1(std::string_view corpo)
{
    int soma = 0;
    bool peso3 = true;
    for (auto it = corpo.rbegin(); it != corpo.rend(); ++it, peso3 = !peso3)
        soma += (*it - '0') * (peso3 ? 3 : 1);
    return static_cast<char>('0' + (10 - soma % 10) % 10);
}

// Reads --produtos, --semente and --hoje, each as --name=value or --name value; a later repeat
// overrides an earlier one. Any unknown or malformed argument returns nullopt with a message in
// *erro, which must then be non-null.
std::optional<OpcoesGerador> lerOpcoes(const QStringList& argumentos, QString* erro)
{
    OpcoesGerador o;
    const QString uso = QStringLiteral("use --produtos N, --semente S e --hoje AAAA-MM-DD");
    for (int i = 0; i < argumentos.size(); ++i) {
        QString nome = argumentos[i];
        QString valor;
        const qsizetype igual = nome.indexOf(QLatin1Char('='));
        // With --name=value, an empty value, as in --produtos=, fails its check below.
        if (nome.startsWith(QLatin1String("--")) && igual > 0) {
            valor = nome.mid(igual + 1);
            nome = nome.left(igual);
        } else if (nome == QLatin1String("--produtos") || nome == QLatin1String("--semente") ||
                   nome == QLatin1String("--hoje")) {
            if (i + 1 >= argumentos.size()) {
                *erro = QStringLiteral("Falta o valor de %1 (%2).").arg(nome, uso);
                return std::nullopt;
            }
            // The next argument is taken as the value even if it starts with --, and then fails
            // the check.
            valor = argumentos[++i];
        }
        if (nome == QLatin1String("--produtos")) {
            // At most seven digits before conversion, then 1 to maximoProdutos.
            const qint64 n = soDigitos(valor, 7) ? valor.toLongLong() : 0;
            if (n < 1 || n > maximoProdutos) {
                *erro = QStringLiteral("Valor inválido para --produtos: \"%1\" (use um número inteiro de 1 a %2).")
                            .arg(valor)
                            .arg(maximoProdutos);
                return std::nullopt;
            }
            o.produtos = n;
        } else if (nome == QLatin1String("--semente")) {
            bool ok = false;
            // Nineteen digits always fit in an unsigned 64-bit value, so ok stays false only when
            // the digit check fails.
            const qulonglong s = soDigitos(valor, 19) ? valor.toULongLong(&ok) : 0;
            if (!ok) {
                *erro = QStringLiteral("Valor inválido para --semente: \"%1\" (use um número inteiro não negativo).")
                            .arg(valor);
                return std::nullopt;
            }
            o.semente = s;
        } else if (nome == QLatin1String("--hoje")) {
            static const QRegularExpression re(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
            // Both the exact AAAA-MM-DD shape and a real date are needed: a day 30 in February
            // matches the pattern but is rejected.
            const QDate d = QDate::fromString(valor, Qt::ISODate);
            if (!re.match(valor).hasMatch() || !d.isValid()) {
                *erro = QStringLiteral("Valor inválido para --hoje: \"%1\" (use uma data AAAA-MM-DD).").arg(valor);
                return std::nullopt;
            }
            o.hoje = d;
        } else {
            *erro = QStringLiteral("Parâmetro desconhecido: \"%1\" (%2).").arg(argumentos[i], uso);
            return std::nullopt;
        }
    }
    return o;
}

void gerarDados(const OpcoesGerador& opcoes, std::FILE* saida)
{
    // The temporary Gerador is destroyed at the end of this statement, which writes its buffer
    // into the FILE before fflush.
    Gerador(opcoes, saida).executa();
    std::fflush(saida);
}

} // namespace demo
