// The composition texts and care-picture choices of the clothing tags, as tables of fibre mixes.
#include "apparel/rules/RegrasComposicao.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace composicao;

namespace {

// The text styles join their lines with CRLF, so the expected strings are built from this.
const QString CRLF = QStringLiteral("\r\n");

QString U(const char* s)
{
    // The literals in these tables contain accented letters and are decoded as UTF-8.
    return QString::fromUtf8(s);
}

QString img(const char* resto)
{
    // The suffixes start with a space, so img(" algodao") gives "modo de lavagem algodao.png".
    // That is the same file the layout test passes to the render tool.
    return U("modo de lavagem") + U(resto) + U(".png");
}

} // namespace

TEST(RegrasComposicao, NumberTextsHaveNoTrailingZerosAndADecimalComma)
{
    // The values are hundredths. 3350 becomes "33,5" and 5 becomes "0,05": trailing zeros are
    // dropped, a comma is the decimal mark, and the sign is kept, so -50 becomes "-0,5".
    const std::pair<qint64, const char*> casos[] = {
        {10000, "100"}, {3350, "33,5"}, {1250, "12,5"}, {5, "0,05"}, {1999, "19,99"}, {0, "0"}, {-2000, "-20"},
        {-50, "-0,5"}};
    for (const auto& [valor, texto] : casos)
        EXPECT_EQ(TextoNumero(valor), U(texto)) << valor;
}

TEST(RegrasComposicao, SumRuleCountsWholeHundredths)
{
    // 33.4 + 33.3 + 33.3 adds to exactly 10000 hundredths, so there is no rounding slack to get
    // wrong.
    EXPECT_TRUE(SomaCem(FibrasDe({{Algodao, 33.4}, {Poliester, 33.3}, {Viscose, 33.3}})));
    EXPECT_TRUE(SomaCem(FibrasDe({{Algodao, 50}, {Poliester, 30}, {Elastano, 20}})));
    // 50 + 30 + 19.99 is 9999 hundredths, one short of a whole piece, so this is false.
    EXPECT_FALSE(SomaCem(FibrasDe({{Algodao, 50}, {Poliester, 30}, {Elastano, 19.99}})));
    // Only the total is tested. 120 plus -20 makes 100, so this passes even though each share is
    // out of range.
    EXPECT_TRUE(SomaCem(FibrasDe({{Algodao, 120}, {Poliester, -20}})));
    // An empty mix adds to zero and so is not a whole piece.
    EXPECT_FALSE(SomaCem(Fibras{}));
    EXPECT_EQ(MensagemComposicaoInvalida(3), U("Composição 3 Inválida!"));
}

TEST(RegrasComposicao, SharesAreFrom0To100AndAPrintedMixIsAtMostTheWholePiece)
{
    // Valid shares run from 0 to 10000 hundredths inclusive. One hundredth either side of that
    // range, -1 or 10001, is already invalid.
    for (const auto& [centesimos, valido] :
         {std::pair{qint64(0), true}, {10000, true}, {3350, true}, {-1000, false}, {-1, false}, {10001, false},
          {604000, false}})
        EXPECT_EQ(PercentualValido(centesimos), valido) << centesimos;
    EXPECT_EQ(MensagemPercentualInvalido(Poliester), U("O percentual de Poliéster deve estar entre 0 e 100."));
    // With a composition number, the message is prefixed by "Composição n:" and its first word is
    // lowered.
    EXPECT_EQ(MensagemPercentualInvalido(Linho, 3), U("Composição 3: o percentual de Linho deve estar entre 0 e 100."));
    EXPECT_TRUE(SomaAteCem(FibrasDe({{Algodao, 60}, {Poliester, 40}})));
    // SomaAteCem only limits the upper end: an empty mix is 0, which is within 100.
    EXPECT_TRUE(SomaAteCem(Fibras{}));
    EXPECT_FALSE(SomaAteCem(FibrasDe({{Algodao, 60}, {Poliester, 60}})));
    // 60 + 40 + 0.01 is 10001 hundredths, one over, so this is false.
    EXPECT_FALSE(SomaAteCem(FibrasDe({{Algodao, 60}, {Poliester, 40}, {Linho, 0.01}})));
    // Only the shares the tag prints: the 3,3 tag ignores Poliamida and Linho.
    EXPECT_TRUE(SomaAteCem(FibrasDe({{Poliester, 60}, {Viscose, 40}, {Linho, 10}}), 4));
}

TEST(RegrasComposicao, TheFourTextStyles)
{
    struct Caso {
        // The style is a function pointer, so the three text styles share one table of mixes and
        // expected texts.
        QString (*estilo)(const Fibras&);
        Fibras f;
        QString esperado;
    };
    // As the cases show, MOD6 puts ALGODÃO first, upper-cased and with no leading CRLF. Every
    // other fibre is mixed-case and preceded by CRLF, so a mix without cotton starts with CRLF.
    // Each line ends in a space, and a negative share is left out. Texto5cm puts CRLF before every
    // line, Algodão included. Texto33 upper-cases everything, joins lines without trailing spaces,
    // prints no Poliamida or Linho, and gives a null string for an empty mix.
    const Caso casos[] = {
        {&TextoMOD6, FibrasDe({{Algodao, 50}, {Elastano, 50}}), U("50% ALGODÃO ") + CRLF + U("50% Elastano ")},
        {&TextoMOD6, FibrasDe({{Poliester, 100}}), CRLF + U("100% Poliéster ")},
        {&TextoMOD6, FibrasDe({{Algodao, 120}, {Poliester, -20}}), U("120% ALGODÃO ")},
        {&TextoMOD6, FibrasDe({{Viscose, 33.3}, {Poliamida, 33.3}, {Linho, 33.4}}),
         CRLF + U("33,3% Viscose ") + CRLF + U("33,3% Poliamida ") + CRLF + U("33,4% Linho ")},
        {&Texto5cm, FibrasDe({{Algodao, 100}}), CRLF + U("100% Algodão ")},
        {&Texto5cm, FibrasDe({{Algodao, 60}, {Elastano, 40}}), CRLF + U("60% Algodão ") + CRLF + U("40% Elastano ")},
        {&Texto33, FibrasDe({{Poliester, 60}, {Viscose, 40}, {Linho, 10}}), U("60% POLIÉSTER") + CRLF + U("40% VISCOSE")},
        {&Texto33, FibrasDe({{Algodao, 12.5}, {Poliamida, 87.5}}), U("12,5% ALGODÃO")},
        {&Texto33, Fibras{}, QString()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.estilo(c.f), c.esperado) << qPrintable(c.esperado);
    // The 3,3 tag always uses the picture with no suffix.
    EXPECT_EQ(ImagemTag33(), U("modo de lavagem.png"));
}

TEST(RegrasComposicao, MOD2FixedMixes)
{
    struct Caso {
        Fibras f;
        bool detalhe;
        TextoImagem esperado;
    };
    // Only fixed mixes match. Cotton at 100 still matches with 5 of polyester beside it, and its
    // text ends in CRLF. With the detail flag, 67/33 polyester-viscose gets a third line and a
    // different picture. 70/30 and 67.01/32.99 match nothing and give an empty TextoImagem, so the
    // shares must be exact to the hundredth.
    const Caso casos[] = {
        {FibrasDe({{Algodao, 100}, {Poliester, 5}}), false, {U("100% ALGODÃO") + CRLF, img(" algodao")}},
        {FibrasDe({{Poliester, 67}, {Viscose, 33}}), false,
         {U("67% POLIÉSTER") + CRLF + U("33% VISCOSE"), img(" poli-viscose-2")}},
        {FibrasDe({{Poliester, 67}, {Viscose, 33}}), true,
         {U("67% POLIÉSTER") + CRLF + U("33% VISCOSE") + CRLF + U("C/ DET. 100% POLIÉSTER"),
          img(" poli-viscose-detalhe poliester")}},
        {FibrasDe({{Poliester, 96}, {Elastano, 4}}), false,
         {U("96% POLIÉSTER") + CRLF + U("4% ELASTANO"), img(" poli-elastano-2")}},
        {FibrasDe({{Poliester, 100}}), false, {U("100% POLIÉSTER"), img(" poliester-2")}},
        {FibrasDe({{Poliester, 70}, {Viscose, 30}}), false, {}},
        {FibrasDe({{Poliester, 67.01}, {Viscose, 32.99}}), false, {}},
    };
    for (const Caso& c : casos) {
        const TextoImagem r = RegraMOD2(c.f, c.detalhe);
        EXPECT_EQ(r.texto, c.esperado.texto);
        EXPECT_EQ(r.imagem, c.esperado.imagem);
    }
}

TEST(RegrasComposicao, IssuerNameSplitsAfterTheFirstBlank)
{
    // The split falls after the first blank. The blank stays at the end of parte1, as in
    // "CONFECCOES ".
    const auto tres = DividirRazaoSocial(U("CONFECCOES MARIA LTDA"));
    EXPECT_EQ(tres.parte1, U("CONFECCOES "));
    EXPECT_EQ(tres.parte2, U("MARIA LTDA"));
    // A name with no blank goes whole into parte2 and leaves parte1 empty.
    const auto uma = DividirRazaoSocial(U("MODAS"));
    EXPECT_EQ(uma.parte1, QString());
    EXPECT_EQ(uma.parte2, U("MODAS"));
    // An empty name gives an empty parte2.
    EXPECT_EQ(DividirRazaoSocial(QString()).parte2, QString());
}

TEST(RegrasComposicao, MixedConfectionTable)
{
    struct Caso {
        Fibras f;
        TextoImagem esperado;
    };
    // In this table, 100 cotton plus 100 polyester reads as a piece with a polyester detail.
    // Polyester alone still prints a "0% VISCOSE" line. Cotton with elastane keeps the plain
    // cotton picture. Cotton-viscose and linen match nothing, and the whole TextoImagem is
    // compared with ==.
    const Caso casos[] = {
        {FibrasDe({{Algodao, 100}, {Poliester, 100}}),
         {U("100% ALGODÃO") + CRLF + U("DETALHE: 100% POLIÉSTER"), img(" algodao")}},
        {FibrasDe({{Algodao, 50}, {Poliester, 50}}), {U("50% ALGODÃO") + CRLF + U("50% POLIÉSTER"), img(" poli-viscose")}},
        {FibrasDe({{Algodao, 100}}), {U("100% ALGODÃO") + CRLF, img(" algodao")}},
        {FibrasDe({{Algodao, 96.5}, {Elastano, 3.5}}), {U("96,5% ALGODÃO") + CRLF + U("3,5% ELASTANO"), img(" algodao")}},
        {FibrasDe({{Poliester, 100}}), {U("100% POLIÉSTER") + CRLF + U("0% VISCOSE"), img(" poli-viscose")}},
        {FibrasDe({{Poliester, 66.7}, {Viscose, 33.3}}), {U("66,7% POLIÉSTER") + CRLF + U("33,3% VISCOSE"), img(" poli-viscose")}},
        {FibrasDe({{Algodao, 33.4}, {Poliester, 33.3}, {Elastano, 33.3}}),
         {U("33,4% ALGODÃO") + CRLF + U("33,3% POLIÉSTER") + CRLF + U("33,3% ELASTANO"), img(" poli-viscose")}},
        {FibrasDe({{Poliamida, 100}}), {U("100% POLIAMIDA"), img(" poliamida")}},
        {FibrasDe({{Algodao, 60}, {Viscose, 40}}), {}},
        {FibrasDe({{Linho, 100}}), {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(RegraConfeccaoDiversa(c.f), c.esperado) << qPrintable(c.esperado.texto);
}

TEST(RegrasComposicao, StandardTag4x1Table)
{
    struct Caso {
        Fibras f;
        OpcoesTag4x1 opcoes;
        QString texto;
        QString imagem;
        bool marcar;
    };
    // The three flags are in brace order: cotton answer, polyester answer, custom tag. A
    // value-initialised OpcoesTag4x1 has all three off.
    const OpcoesTag4x1 nao{}, simAlgodao{true, false, false}, personalizada{false, false, true},
        simPoli{false, true, false};
    // Some cases worth noting: the cotton answer switches 100% cotton from the MOD2 picture to the
    // plain one. The custom flag prints only the cotton line. 12.5/87.5 and 12/88 pick different
    // pictures. 96/4 polyester-elastane depends on the polyester answer. With linen present,
    // polyamide is not printed. Polyester with polyamide sets marcar and gives no picture. 100%
    // linen and 99.99 viscose print nothing.
    const Caso casos[] = {
        // group A
        {FibrasDe({{Algodao, 100}}), nao, U("100% ALGODÃO"), img(" algodao MOD2"), false},
        {FibrasDe({{Algodao, 100}}), simAlgodao, U("100% ALGODÃO"), img(" algodao"), false},
        {FibrasDe({{Algodao, 60}, {Viscose, 40}}), personalizada, U("60% ALGODÃO"), img(" algodao MOD3"), false},
        {FibrasDe({{Algodao, 12.5}, {Poliester, 87.5}}), nao, U("12,5% ALGODÃO") + CRLF + U("87,5% POLIÉSTER"),
         img(" algodao-poliester"), false},
        {FibrasDe({{Algodao, 12}, {Poliester, 88}}), nao, U("12% ALGODÃO") + CRLF + U("88% POLIÉSTER"),
         img(" algodao-poliester2"), false},
        {FibrasDe({{Algodao, 96}, {Elastano, 4}}), nao, U("96% ALGODÃO") + CRLF + U("4% ELASTANO"),
         img(" algodao-elastano-2"), false},
        {FibrasDe({{Algodao, 95}, {Elastano, 5}}), nao, U("95% ALGODÃO") + CRLF + U("5% ELASTANO"),
         img(" algodao-elastano"), false},
        // group B
        {FibrasDe({{Poliester, 96}, {Elastano, 4}}), simPoli, U("96% POLIÉSTER") + CRLF + U("4% ELASTANO"),
         img(" poli-elastano-5"), false},
        {FibrasDe({{Poliester, 96}, {Elastano, 4}}), nao, U("96% POLIÉSTER") + CRLF + U("4% ELASTANO"),
         img(" poli-elastano-3"), false},
        {FibrasDe({{Poliester, 92}, {Elastano, 8}}), nao, U("92% POLIÉSTER") + CRLF + U("8% ELASTANO"),
         img(" poli-elastano-4"), false},
        {FibrasDe({{Poliester, 98}, {Elastano, 2}}), nao, U("98% POLIÉSTER") + CRLF + U("2% ELASTANO"),
         img(" poli-elastano-6"), false},
        {FibrasDe({{Poliester, 83}, {Elastano, 4}, {Viscose, 13}}), nao,
         U("83% POLIÉSTER") + CRLF + U("4% ELASTANO") + CRLF + U("13% VISCOSE"), img(" poli-elastano-3"), false},
        {FibrasDe({{Poliester, 97.99}, {Elastano, 2.01}}), nao, U("97,99% POLIÉSTER") + CRLF + U("2,01% ELASTANO"),
         img(" poli-elastano"), false},
        {FibrasDe({{Poliester, 71}, {Viscose, 29}}), nao, U("71% POLIÉSTER") + CRLF + U("29% VISCOSE"),
         img(" algodao-poliester2"), false},
        {FibrasDe({{Poliester, 80}, {Viscose, 20}}), nao, U("80% POLIÉSTER") + CRLF + U("20% VISCOSE"),
         img(" poli-viscose-4"), false},
        {FibrasDe({{Poliester, 83}, {Viscose, 17}}), nao, U("83% POLIÉSTER") + CRLF + U("17% VISCOSE"),
         img(" algodao-poliester2"), false},
        {FibrasDe({{Poliester, 66.7}, {Viscose, 33.3}}), nao, U("66,7% POLIÉSTER") + CRLF + U("33,3% VISCOSE"),
         img(" poli-viscose"), false},
        {FibrasDe({{Poliester, 50}, {Poliamida, 30}, {Linho, 20}}), nao, U("50% POLIÉSTER") + CRLF + U("20% LINHO"),
         img(" algodao-poliester2"), false},
        {FibrasDe({{Poliester, 70}, {Poliamida, 30}}), nao, U("70% POLIÉSTER") + CRLF + U("30% POLIAMIDA"), QString(),
         true},
        {FibrasDe({{Poliester, 100}}), nao, U("100% POLIÉSTER"), img(" poliester"), false},
        // group C
        {FibrasDe({{Elastano, 4}, {Poliamida, 96}}), nao, U("4% ELASTANO") + CRLF + U("96% POLIAMIDA"), QString(), true},
        {FibrasDe({{Elastano, 10}}), nao, U("10% ELASTANO"), QString(), false},
        {FibrasDe({{Viscose, 95}, {Elastano, 5}}), nao, U("95% VISCOSE") + CRLF + U("5% ELASTANO"), img(" poli-viscose"),
         false},
        {FibrasDe({{Viscose, 66.7}, {Elastano, 33.3}}), nao, U("66,7% VISCOSE") + CRLF + U("33,3% ELASTANO"),
         img(" poli-viscose"), false},
        {FibrasDe({{Viscose, 90}, {Elastano, 5}}), nao, QString(), QString(), false}, // unmatched: nothing printed
        // group D
        {FibrasDe({{Viscose, 100}}), nao, U("100% VISCOSE"), img(" poli-viscose"), false},
        {FibrasDe({{Poliamida, 100}}), nao, U("100% POLIAMIDA"), img(" poliamida"), false},
        {FibrasDe({{Linho, 100}}), nao, QString(), QString(), false},
        {FibrasDe({{Viscose, 99.99}}), nao, QString(), QString(), false},
    };
    for (const Caso& c : casos) {
        // For every case, the result's text, picture and marcar flag are all checked.
        const ResultadoTag4x1 r = RegraPadraoTag4x1(c.f, c.opcoes);
        EXPECT_EQ(r.saida.texto, c.texto) << qPrintable(c.texto);
        EXPECT_EQ(r.saida.imagem, c.imagem) << qPrintable(c.texto);
        EXPECT_EQ(r.marcar, c.marcar) << qPrintable(c.texto);
    }
}

TEST(RegrasComposicao, QuestionsAndDialogFlags)
{
    // Four empty mixes, which ask neither question.
    QuatroTags tags{};
    EXPECT_FALSE(PerguntarAlgodao(tags));
    EXPECT_FALSE(PerguntarPoliElastano(tags));
    tags[2] = FibrasDe({{Algodao, 100}});
    tags[3] = FibrasDe({{Poliester, 96}, {Elastano, 4}});
    // Any tag at 100% cotton asks the cotton question. Here it is the third tag, index 2.
    EXPECT_TRUE(PerguntarAlgodao(tags));
    EXPECT_TRUE(PerguntarPoliElastano(tags));
    tags[3] = FibrasDe({{Poliester, 96.01}, {Elastano, 3.99}});
    // The polyester-elastane question needs exactly 96/4. Moving one hundredth to polyester, as in
    // 96.01/3.99, drops it.
    EXPECT_FALSE(PerguntarPoliElastano(tags));

    // Unless tag 1 is flagged, the flags become "Poliéster is 100" (replacing the polyamide flags).
    QuatroTags p{};
    p[3] = FibrasDe({{Poliester, 100}});
    // With the first flag off, the incoming flags are replaced by "this tag is 100% polyester" for
    // each tag, so only index 3 is set.
    EXPECT_EQ(MarcasDialogo({false, true, false, false}, p), (std::array<bool, 4>{false, false, false, true}));
    // With the first flag on, the flags come back unchanged.
    EXPECT_EQ(MarcasDialogo({true, false, true, false}, p), (std::array<bool, 4>{true, false, true, false}));
}

TEST(RegrasComposicao, LayoutByTheFourSettings)
{
    const QString form = U("TFEtiquetasComComposicao"), modulo = U("TDMModelosEtiqueta");
    struct Caso {
        bool alt, tam, pers, logo;
        LayoutEscolhido esperado;
    };
    // The arguments are alternate issuer, size, custom and logo. Without an alternate issuer, size
    // plus custom picks the module's Personalizada layout, size alone picks composicaomanual, and
    // no size picks semtamanho. With an alternate issuer, the three results are the
    // EmitenteAlternativo variants. In every case shown, the logo flag changes nothing.
    const Caso casos[] = {
        {false, true, true, false, {modulo, U("frxRTag4x1Personalizada")}},
        {false, true, true, true, {modulo, U("frxRTag4x1Personalizada")}},
        {false, true, false, true, {form, U("frxRTag4x1composicaomanual")}},
        {false, false, true, true, {form, U("frxRTag4x1semtamanho")}},
        {false, false, false, false, {form, U("frxRTag4x1semtamanho")}},
        {true, false, true, true, {form, U("frxRTag4x1semtamanhoEmitenteAlternativo")}},
        {true, true, true, false, {form, U("frxRTag4x1EmitenteAlternativo")}},
        {true, true, false, true, {form, U("frxRTag4x1EmitenteAlternativoMod2")}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(LayoutTag4x1(c.alt, c.tam, c.pers, c.logo), c.esperado) << qPrintable(c.esperado.nome);
}

TEST(RegrasComposicao, EveryPictureNameTheRulesUseIsInTheGeneratedSet)
{
    // This is the same generated folder that the layout test reads its care picture from.
    const QString pasta = qEnvironmentVariable("ETIQUETA_BINARY_DIR") + QStringLiteral("/bin/IMAGENS/ETIQUETA/");
    // Every file name the rules can return must load as an image from the generated folder.
    for (const QString& nome : ImagensDasRegras()) {
        const QImage imagem(pasta + nome);
        EXPECT_FALSE(imagem.isNull()) << qPrintable(nome);
        // The width must be more than four times the height. A 24 × 5 mm picture has a ratio of
        // 4.8.
        EXPECT_GT(imagem.width(), 4 * imagem.height()) << qPrintable(nome); // a strip for a 24 x 5 mm picture
    }
}
