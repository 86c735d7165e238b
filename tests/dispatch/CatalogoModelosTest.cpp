// The model catalogue: the dispatcher's test order, the names that are keys to blocks, and the settings
// form's two lists agreeing with it.
#include "dispatch/CatalogoModelos.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

// Positions are checked against the vector index, so entry i must carry i + 1 and the catalogue is
// a gapless 1-based sequence in test order.
TEST(CatalogoModelos, PositionsRunWithoutGapsInTestOrder)
{
    const auto& c = CatalogoModelos();
    ASSERT_EQ(c.size(), 246u);
    for (std::size_t i = 0; i < c.size(); ++i)
        EXPECT_EQ(c[i].posicao, int(i) + 1);
    // Lookup by position is 1-based: 0 and 247 sit one step outside 1..246 on each side and must
    // throw rather than wrap or clamp.
    EXPECT_THROW(EntradaCatalogoNaPosicao(0), std::out_of_range);
    EXPECT_THROW(EntradaCatalogoNaPosicao(247), std::out_of_range);
}

TEST(CatalogoModelos, NamesStandAtTheirPlacesExactly)
{
    struct Caso {
        int posicao;
        const char* nome;
        ListaModelo lista;
    };
    // Each case pins the exact spelling (doubled blanks, odd capitals and missing units included)
    // and the list that offers it; positions 42, 46 and 50 are also the names the Modelo accessors
    // must return below.
    const Caso casos[] = {
        {1, "10cm Largura x 3cm Altura = 2 Etiquetas Mod 2", ListaModelo::Modelos},
        {2, "10cm Largura X 4 cm Altura =  2 Etiquetas Est.", ListaModelo::Modelos},
        {42, "6,5cm Largura x 1cm  Altura = 1 Etiqueta", ListaModelo::Modelos},
        {46, "10,5cm Largura x 16cm Altura = 1 Etiqueta BF", ListaModelo::NaoOferecido},
        {50, "10cm Largura x 3cm  Altura = 1 Etiqueta", ListaModelo::Ambas},
        {52, "10cm Largura x 3cm  Altura = Gôndola Lei Precificação", ListaModelo::NaoOferecido},
        {88, "Oferta A4 Mod 1", ListaModelo::Ofertas},
        {147, "8cm Largura x 2,5 Altura = 2 Etq. Mod 01", ListaModelo::Modelos},
        {198, "6cm Largura x 9cm Altura = 1 Etiqueta - Inf. Nutri", ListaModelo::NaoOferecido},
        {221, "10cm Largura x 8cm ALtura = 2 Etiq.", ListaModelo::Modelos},
        {246, "10cm Largura x 3cm  Altura = 1 Et. MOD5", ListaModelo::Modelos},
    };
    for (const Caso& caso : casos) {
        // The loop runs every case, so the trace tags a failure with the position that produced
        // it.
        SCOPED_TRACE(caso.posicao);
        const EntradaCatalogo& e = EntradaCatalogoNaPosicao(caso.posicao);
        EXPECT_EQ(e.nome, QString::fromUtf8(caso.nome));
        EXPECT_EQ(e.lista, caso.lista);
    }
    EXPECT_EQ(Modelo::Etiqueta65x1(), QStringLiteral("6,5cm Largura x 1cm  Altura = 1 Etiqueta"));
    EXPECT_EQ(Modelo::BlackFriday(), QStringLiteral("10,5cm Largura x 16cm Altura = 1 Etiqueta BF"));
    EXPECT_EQ(Modelo::Gondola10x3(), QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta"));
    // One blank less, or a final dot more, is another name.
    EXPECT_FALSE(ModeloConhecido(QStringLiteral("10cm Largura x 3cm Altura = 1 Etiqueta")));
    // This dotted spelling is still offered by a settings list, as the last test's list of names
    // without a block expects.
    EXPECT_FALSE(ModeloConhecido(QStringLiteral("6cm Largura x 9cm Altura = 1 Etiqueta - Inf. Nutri.")));
}

TEST(CatalogoModelos, OnlyThreeNamesHaveTwoBlocksAndOnlyTwoWaitForTheOptionSwitch)
{
    // Positions are appended in catalogue order, so each name's list starts with its lowest
    // position.
    QHash<QString, QList<int>> posicoes;
    QList<int> dentroDaChave;
    for (const EntradaCatalogo& e : CatalogoModelos()) {
        posicoes[e.nome].append(e.posicao);
        if (e.dentroDaOpcaoEtiqueta)
            dentroDaChave.append(e.posicao);
    }
    // Only names with more than one position are kept, keyed by their first position, so the
    // QHash's unordered walk still yields a map in catalogue order.
    QMap<int, QList<int>> repetidos;
    for (auto it = posicoes.cbegin(); it != posicoes.cend(); ++it)
        if (it->size() > 1)
            repetidos.insert(it->first(), *it);
    EXPECT_EQ(repetidos, (QMap<int, QList<int>>{{30, {30, 35}}, {115, {115, 116}}, {162, {162, 163}}}));
    // The two entries inside the option switch sit right after the switch's own position, 190.
    EXPECT_EQ(dentroDaChave, (QList<int>{191, 192}));
    EXPECT_EQ(PosicaoOpcaoEtiqueta, 190);
}

TEST(CatalogoModelos, SettingsListsAgreeWithTheChain)
{
    const QStringList& modelos = ModelosOferecidos();
    const QStringList& ofertas = ModelosOfertaOferecidos();
    // 240 offered models against 246 catalogue entries: repeated names and entries offered nowhere
    // make up part of the gap.
    EXPECT_EQ(modelos.size(), 240);
    EXPECT_EQ(ofertas.size(), 15);
    // A set drops duplicates, so a size of 240 again shows that no model name is offered twice.
    EXPECT_EQ(QSet<QString>(modelos.begin(), modelos.end()).size(), 240);
    EXPECT_EQ(modelos.first(), QStringLiteral("3cm Largura x 1cm Altura = 3 Etiquetas MOD 1"));
    EXPECT_EQ(ofertas.first(), QStringLiteral("Oferta A4 Mod 1"));
    EXPECT_EQ(ofertas.last(), QStringLiteral("10cm Largura x 3cm  Altura = 1 Et. MOD4"));

    // What each list offers is what the chain marks, apart from the names that no block answers to.
    QSet<QString> chainModelos, chainOfertas;
    for (const EntradaCatalogo& e : CatalogoModelos()) {
        if (e.lista == ListaModelo::Modelos || e.lista == ListaModelo::Ambas)
            chainModelos.insert(e.nome);
        if (e.lista == ListaModelo::Ofertas || e.lista == ListaModelo::Ambas)
            chainOfertas.insert(e.nome);
    }
    QStringList semBloco;
    // Concatenating both lists means a name offered in both is collected once, and sorting makes
    // the comparison independent of list order.
    for (const QString& n : modelos + ofertas)
        if (!ModeloConhecido(n) && !semBloco.contains(n))
            semBloco << n;
    semBloco.sort();
    EXPECT_EQ(semBloco, (QStringList{QStringLiteral("10cm Largura x 3cm  Altura = 1 Et. MOD6"),
                                     QStringLiteral("21cm Largura x 29,7cm Altura = 16 Etiquetas"),
                                     QStringLiteral("5cm Largura x 7cm Altura = 1 Etiqueta"),
                                     QStringLiteral("6cm Largura x 9cm Altura = 1 Etiqueta - Inf. Nutri."),
                                     QStringLiteral("7,9cm Largura x 20cm Altura = Otica MOD 1")}));
    // With the unanswered names removed from both sets, the remaining offers must match the chain
    // exactly: Ambas counts in both lists and NaoOferecido in neither.
    QSet<QString> oferecidosModelos(modelos.begin(), modelos.end());
    QSet<QString> oferecidosOfertas(ofertas.begin(), ofertas.end());
    for (const QString& n : semBloco) {
        oferecidosModelos.remove(n);
        oferecidosOfertas.remove(n);
    }
    EXPECT_EQ(oferecidosModelos, chainModelos);
    EXPECT_EQ(oferecidosOfertas, chainOfertas);
}
