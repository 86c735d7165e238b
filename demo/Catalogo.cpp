/*
 * Holds the fixed data the demo generator draws from: product groups with their items, package
 * sizes and brands, plus lists of cities, first names, surnames, streets, districts, supplier
 * words, colours and clothing sizes. Each accessor builds its list once, as a function-local
 * static on the first call, and returns a reference to that same vector on every later call. The
 * generator reads groups, items, packages, colours and sizes by position and writes many of them
 * as 1-based keys, so the order of entries is part of the output. Some entries are also found by
 * their exact text, so renaming them breaks those lookups.
 */
#include "demo/Catalogo.h"

namespace demo::catalogo {

namespace {

// Package sizes shared by many items.
const Embalagem kg1{"1KG", 100, 1000, "Kg"};
const Embalagem kg2{"2KG", 195, 2000, "Kg"};
const Embalagem kg5{"5KG", 460, 5000, "Kg"};
// g500 prices the pack at 55/100 of a base given per kilogram, whereas g500r keeps the whole base
// price (100) for items whose base already is the 500 g pack's; both declare 500 thousandths, that
// is 0.500 Kg.
const Embalagem g500{"500G", 55, 500, "Kg"};
const Embalagem g500r{"500G", 100, 500, "Kg"}; // items priced by the 500 g package
const Embalagem g250{"250G", 55, 250, "Kg"};
const Embalagem g200{"200G", 100, 200, "Kg"};
const Embalagem g170{"170G", 100, 170, "Kg"};
const Embalagem g85{"85G", 100, 85, "Kg"};
const Embalagem ml350{"350ML LATA", 60, 350, "Litro"};
const Embalagem ml600{"600ML", 90, 600, "Litro"};
// A Litro package makes a product liquid only in a group whose liquido flag is set, such as
// LATICÍNIOS; the soy oil in ml900 stays non-liquid because MERCEARIA has the flag off.
const Embalagem l1{"1L", 100, 1000, "Litro"};
const Embalagem l15{"1,5L", 135, 1500, "Litro"};
const Embalagem l2{"2L", 165, 2000, "Litro"};
const Embalagem ml500{"500ML", 100, 500, "Litro"};
const Embalagem ml900{"900ML", 100, 900, "Litro"};
// Empty text and no unit: the description gets no package word and no unit price or weight is
// written, while the product still has package index 0 rather than -1 and its base price unchanged
// (multiplier 100).
const Embalagem unico{"", 100, 0, nullptr};

} // namespace

// Groups in the order their codgrupo is written (position plus one); the weights add up to 97, so
// MERCEARIA takes about 30 of every 97 drawn products. An empty variant adds no word to the
// description, and the rice lists it twice, so half its drawn products carry no variant; an item
// with no variants gets none. Items without packages keep their base price per kilogram, items
// without brands get no codmarca, and the first two PADARIA items are sold by weight.
const std::vector<Grupo>& grupos()
{
    // clang-format off
    static const std::vector<Grupo> lista = {
        {"MERCEARIA", Tipo::Embalado, 30, false, {
             {"ARROZ TIPO 1", 650, {"", "", "PARBOILIZADO", "INTEGRAL"}, {kg1, kg2, kg5},
              "ARROZ BENEFICIADO POLIDO TIPO 1.",
              {"TIO ARLINDO", "VÁRZEA FUNDA", "GRÃOS DO CAPIVARI", "MESA FARTA SUL"}},
             {"FEIJÃO CARIOCA TIPO 1", 799, {}, {kg1, g500}, "FEIJÃO CARIOCA TIPO 1.",
              {"TIO ARLINDO", "TERRA DE ITAPERU", "SABOR DO CERRADINHO"}},
             {"FEIJÃO PRETO TIPO 1", 849, {}, {kg1}, "FEIJÃO PRETO TIPO 1.",
              {"TIO ARLINDO", "TERRA DE ITAPERU", "FAZENDA JACUTINGA"}},
             {"AÇÚCAR REFINADO", 479, {"", "ORGÂNICO"}, {kg1, kg5}, "AÇÚCAR REFINADO.",
              {"DOCE VÁRZEA", "USINA SÃO BENTINHO", "MESA FARTA SUL"}},
             {"CAFÉ TORRADO E MOÍDO", 1890, {"TRADICIONAL", "EXTRAFORTE", "GOURMET"}, {g500r, g250},
              "CAFÉ TORRADO E MOÍDO. CONTÉM CAFEÍNA.",
              {"4 MONTANHAS", "TORRA DO ZÉ MIGUEL", "VELHO TROPEIRO", "SABOR DO CERRADINHO"}},
             {"CAFÉ TORRADO", 1790, {""}, {g500r}, "CAFÉ TORRADO EM GRÃOS.",
              {"4 MONTANHAS", "VELHO TROPEIRO", "TORRA DO ZÉ MIGUEL"}},
             {"MACARRÃO ESPAGUETE Nº 8", 529, {"", "COM OVOS", "INTEGRAL"}, {g500r},
              "SÊMOLA DE TRIGO ENRIQUECIDA COM FERRO E ÁCIDO FÓLICO, OVOS.",
              {"NONNA GIUDITTA", "DONA CLOTILDE", "MASSAS BELLAVERDE"}},
             {"FARINHA DE TRIGO", 599, {"TIPO 1", "INTEGRAL"}, {kg1, kg5},
              "FARINHA DE TRIGO ENRIQUECIDA COM FERRO E ÁCIDO FÓLICO.",
              {"DONA CLOTILDE", "MOINHO TRÊS PEDRAS", "MESA FARTA SUL"}},
             {"SAL REFINADO IODADO", 249, {}, {kg1}, "SAL REFINADO, IODATO DE POTÁSSIO, ANTIUMECTANTE.",
              {"MARÉ BRANCA", "MESA FARTA SUL"}},
             {"MOLHO DE TOMATE", 299, {"TRADICIONAL", "COM MANJERICÃO", "PIZZA"}, {{"340G SACHÊ", 100, 340, "Kg"}},
              "POLPA DE TOMATE, AÇÚCAR, AMIDO, SAL, CEBOLA, ALHO, SALSA.",
              {"POMODORELLA", "NONNA GIUDITTA", "MESA FARTA SUL"}},
             {"BISCOITO RECHEADO", 349, {"CHOCOLATE", "MORANGO", "BAUNILHA"}, {{"130G", 100, 130, "Kg"}},
              "FARINHA DE TRIGO ENRIQUECIDA COM FERRO E ÁCIDO FÓLICO, AÇÚCAR, GORDURA VEGETAL, CACAU.",
              {"BISCOITARIA PAIOL", "CROCANTINHO", "DONA CLOTILDE"}},
             {"BISCOITO CREAM CRACKER", 459, {"", "INTEGRAL"}, {{"350G", 100, 350, "Kg"}},
              "FARINHA DE TRIGO ENRIQUECIDA COM FERRO E ÁCIDO FÓLICO, GORDURA VEGETAL, SAL, AÇÚCAR.",
              {"CROCANTINHO", "BISCOITARIA PAIOL", "VILA SAPUCAÍ"}},
             {"ÓLEO DE SOJA", 749, {}, {ml900}, "ÓLEO DE SOJA REFINADO, ANTIOXIDANTE TBHQ.",
              {"SOJALINA", "CAMPOS DO XAXIM", "COOPERMAIS"}},
             {"AZEITE EXTRA VIRGEM", 3490, {""}, {ml500, {"250ML", 55, 250, "Litro"}}, "AZEITE DE OLIVA EXTRA VIRGEM.",
              {"QUINTA DO ALVORINHO", "OLIVAL D'AVELAR", "DON RAMIRO"}},
             {"LEITE CONDENSADO", 729, {"", "SEMIDESNATADO"}, {{"395G", 100, 395, "Kg"}},
              "LEITE INTEGRAL, AÇÚCAR E LACTOSE.", {"VACA MALHADA", "LEITERIA SERRA FRIA", "CREMOSINHO"}},
             {"CREME DE LEITE", 399, {}, {g200}, "CREME DE LEITE, ESTABILIZANTE CARRAGENA.",
              {"VACA MALHADA", "LEITERIA SERRA FRIA", "CREMOSINHO"}},
             {"ACHOCOLATADO EM PÓ", 899, {"", "50% MENOS AÇÚCAR"},
              {{"400G", 100, 400, "Kg"}, {"800G", 185, 800, "Kg"}},
              "AÇÚCAR, CACAU EM PÓ, MALTODEXTRINA, SAL, AROMATIZANTE.", {"CACAUZITO", "BOLOTA"}},
             {"MILHO VERDE EM CONSERVA", 379, {}, {{"170G", 100, 170, "Kg"}}, "MILHO, ÁGUA, SAL E AÇÚCAR.",
              {"PÉ DE MILHO", "CONSERVAS SERRINHA", "HORTA DO VALE VERDE"}},
             {"SARDINHA EM ÓLEO", 699, {"", "COM MOLHO DE TOMATE"}, {{"125G", 100, 125, "Kg"}},
              "SARDINHA, ÓLEO COMESTÍVEL E SAL.", {"MAR DE ITAOCA", "PESCADOR VALENTE"}},
             {"FARINHA DE MANDIOCA TORRADA", 649, {}, {g500, kg1}, "FARINHA DE MANDIOCA TORRADA.",
              {"CASA DE FARINHA JURITI", "TERRA DE ITAPERU"}},
             {"TEMPERO COMPLETO", 449, {"COM PIMENTA", "SEM PIMENTA"}, {{"300G", 100, 300, "Kg"}},
              "SAL, ALHO, CEBOLA, SALSA, CEBOLINHA, PIMENTA.", {"TEMPERART", "SABOR DO CERRADINHO", "DONA CLOTILDE"}},
         }},
        {"BEBIDAS", Tipo::Bebida, 14, true, {
             {"REFRIGERANTE COLA", 799, {"", "SEM AÇÚCAR"}, {ml350, ml600, l2},
              "ÁGUA GASEIFICADA, AÇÚCAR, EXTRATO DE NOZ DE COLA, CAFEÍNA, CORANTE CARAMELO IV.",
              {"TRÊS RIOS", "BOREAL", "GASOSA DO VALE"}},
             {"REFRIGERANTE GUARAJUBA", 699, {"", "ZERO"}, {ml350, ml600, l2},
              "ÁGUA GASEIFICADA, AÇÚCAR, EXTRATO DE GUARANÁ, ACIDULANTE ÁCIDO CÍTRICO.", {"GUARAJUBA"}},
             {"REFRIGERANTE DE FRUTA", 649, {"LARANJA", "UVA"}, {ml350, l2},
              "ÁGUA GASEIFICADA, AÇÚCAR, SUCO DE FRUTA, ACIDULANTE ÁCIDO CÍTRICO.", {"TRÊS RIOS", "BOREAL"}},
             {"CERVEJA PILSEN", 449, {"", "PURO MALTE"}, {ml350, ml600},
              "ÁGUA, MALTE, CEREAIS NÃO MALTADOS E LÚPULO. CONTÉM GLÚTEN.",
              {"TRÊS LOBOS", "ZÉ DO BARRIL", "KÖNIGSTAL", "PRAIA DURA"}},
             {"ÁGUA MINERAL", 249, {"SEM GÁS", "COM GÁS"}, {ml500, l15}, "ÁGUA MINERAL NATURAL.",
              {"FONTE DA PEDREIRA", "ÁGUAS DE SÃO TELMO", "CRISTALINA DO PARAÍSO"}},
             {"SUCO DE UVA INTEGRAL", 1599, {""}, {l1, {"1,5L", 140, 1500, "Litro"}}, "SUCO DE UVA INTEGRAL.",
              {"CANTINA DO NONNO", "VINÍCOLA CASTELLUCCI", "VALE DOS PARREIRAIS"}},
             {"NÉCTAR DE FRUTAS", 699, {"PÊSSEGO", "MARACUJÁ", "MANGA", "CAJU"}, {l1},
              "ÁGUA, POLPA DE FRUTA, AÇÚCAR, ACIDULANTE ÁCIDO CÍTRICO.", {"POMAR DA NINA", "FRUTALINA"}},
             {"ENERGÉTICO", 899, {"", "SEM AÇÚCAR"}, {{"250ML LATA", 100, 250, "Litro"}},
              "ÁGUA GASEIFICADA, AÇÚCAR, TAURINA, CAFEÍNA.", {"RAIO AZUL", "ZUMBIDO", "KILOVOLT"}},
         }},
        {"LATICÍNIOS", Tipo::Embalado, 8, true, {
             {"LEITE UHT", 549, {"INTEGRAL", "DESNATADO", "SEMIDESNATADO", "ZERO LACTOSE"}, {l1}, "LEITE UHT.",
              {"VACA MALHADA", "LEITERIA SERRA FRIA", "CAMPO SERENO", "COOPERLAC DO VALE", "LEITE DA FAZENDA"}},
             {"IOGURTE", 349, {"NATURAL", "MORANGO", "GREGO"}, {g170}, "LEITE INTEGRAL, FERMENTO LÁCTEO.",
              {"VACA MALHADA", "LEITERIA SERRA FRIA", "DELÍCIA DA SERRA"}},
             {"QUEIJO MUÇARELA FATIADO", 1299, {}, {{"150G", 100, 150, "Kg"}}, "LEITE, SAL, FERMENTO LÁCTEO, COALHO.",
              {"CANASTRA BELA", "LEITERIA SERRA FRIA", "QUEIJARIA DOS ALPES MINEIROS", "VALE DO LEITE"}},
             {"MANTEIGA", 1399, {"COM SAL", "SEM SAL"}, {g200}, "CREME DE LEITE PASTEURIZADO E SAL.",
              {"MANTEIGARIA D'OESTE", "VACA MALHADA", "CAMPO SERENO"}},
             {"REQUEIJÃO CREMOSO", 899, {"", "LIGHT"}, {g200}, "LEITE, CREME DE LEITE, SAL, FERMENTO LÁCTEO.",
              {"CREMOSINHO", "LEITERIA SERRA FRIA", "CAMPO SERENO"}},
         }},
        {"AÇOUGUE", Tipo::Pesado, 5, false, {
             {"ALCATRA BOVINA", 4999, {}, {}, "CARNE BOVINA RESFRIADA.", {"BOI DE OURO", "FRIGOSUL PAMPA"}},
             {"PICANHA BOVINA", 7990, {}, {}, "CARNE BOVINA RESFRIADA.", {"BOI DE OURO", "FRIGOSUL PAMPA"}},
             {"COSTELA BOVINA", 2999, {}, {}, "CARNE BOVINA RESFRIADA.", {"BOI DE OURO"}},
             {"CARNE MOÍDA DE PATINHO", 4290, {}, {}, "CARNE BOVINA MOÍDA RESFRIADA."},
             {"FRANGO INTEIRO RESFRIADO", 1290, {}, {}, "FRANGO RESFRIADO.",
              {"GRANJA DO MORRO ALTO", "PENACHO", "AVES DO TIBAGI"}},
             {"COXA E SOBRECOXA DE FRANGO", 1490, {}, {}, "CORTES DE FRANGO RESFRIADOS.",
              {"GRANJA DO MORRO ALTO", "PENACHO", "AVES DO TIBAGI"}},
             {"LINGUIÇA TOSCANA", 2390, {}, {}, "CARNE SUÍNA, SAL, ALHO, PIMENTA, CONSERVANTE NITRITO DE SÓDIO.",
              {"FAZENDA JACUTINGA", "CHARCUTARIA SÃO BERNARDINO", "PENACHO", "FRIGOSUL PAMPA"}},
             {"PERNIL SUÍNO", 2290, {}, {}, "CARNE SUÍNA RESFRIADA.", {"FAZENDA JACUTINGA", "FRIGOSUL PAMPA"}},
         }},
        {"FRIOS", Tipo::Pesado, 4, false, {
             {"PRESUNTO COZIDO FATIADO", 3290, {}, {},
              "PERNIL SUÍNO, ÁGUA, SAL, AÇÚCAR, CONSERVANTE NITRITO DE SÓDIO.",
              {"CHARCUTARIA SÃO BERNARDINO", "PENACHO", "FRIGOSUL PAMPA", "FAZENDA JACUTINGA"}},
             {"MORTADELA", 1990, {"", "DEFUMADA"}, {}, "CARNE SUÍNA, CARNE DE AVE, TOUCINHO, SAL, CONDIMENTOS.",
              {"CHARCUTARIA SÃO BERNARDINO", "PENACHO", "FRIGOSUL PAMPA", "FAZENDA JACUTINGA"}},
             {"QUEIJO PRATO", 4590, {}, {}, "LEITE, SAL, FERMENTO LÁCTEO, COALHO, CORANTE URUCUM.",
              {"CANASTRA BELA", "QUEIJARIA DOS ALPES MINEIROS"}},
             {"SALAME ITALIANO", 8990, {}, {}, "CARNE SUÍNA, TOUCINHO, SAL, VINHO, ALHO, PIMENTA.",
              {"CHARCUTARIA SÃO BERNARDINO", "SALUMERIA BENVENUTTI"}},
         }},
        {"HORTIFRÚTI", Tipo::Pesado, 5, false, {
             {"BANANA PRATA", 699, {}, {}, nullptr},
             {"TOMATE ITALIANO", 899, {}, {}, nullptr},
             {"BATATA INGLESA", 599, {}, {}, nullptr},
             {"CEBOLA", 549, {}, {}, nullptr},
             {"MAÇÃ GALA", 1199, {}, {}, nullptr},
             {"LARANJA PERA", 399, {}, {}, nullptr},
             {"MAMÃO FORMOSA", 699, {}, {}, nullptr},
             {"LIMÃO TAHITI", 499, {}, {}, nullptr},
         }},
        {"PADARIA", Tipo::Padaria, 3, false, {
             {"PÃO FRANCÊS", 1690, {}, {}, nullptr},
             {"PÃO DE QUEIJO", 3990, {}, {}, nullptr},
             {"BOLO DE CENOURA COM COBERTURA DE CHOCOLATE", 2490, {}, {}, nullptr},
             {"SONHO DE CREME", 3290, {}, {}, nullptr},
             {"BROA DE MILHO", 2290, {}, {}, nullptr},
             {"ROSCA DE COCO", 2890, {}, {}, nullptr},
         }},
        {"HIGIENE", Tipo::Casa, 10, false, {
             {"SABONETE", 259, {"", "HIDRATANTE", "ERVA-DOCE", "ANTIBACTERIANO"}, {g85, {"90G", 105, 90, "Kg"}},
              nullptr, {"ESPUMIL", "PÉTALA NOBRE", "BANHO DE CHEIRO", "ALVORADA", "NATURELLE D'ÉTÉ"}},
             {"CREME DENTAL", 549, {"", "BRANQUEADOR", "MENTA"}, {{"90G", 100, 90, "Kg"}}, nullptr,
              {"DENTALVA", "SORRISÃO", "HÁLITO PURO", "ESMALT-IN"}},
             {"SHAMPOO", 1899, {"", "ANTICASPA", "CACHOS", "LISO"}, {{"325ML", 100, 325, "Litro"}}, nullptr,
              {"CACHO LINDO", "MADEIXA", "CAPILLÉ", "PÉTALA NOBRE", "NATURELLE D'ÉTÉ"}},
             {"CONDICIONADOR", 1999, {"", "RECONSTRUÇÃO"}, {{"325ML", 100, 325, "Litro"}}, nullptr,
              {"CACHO LINDO", "MADEIXA", "CAPILLÉ", "NATURELLE D'ÉTÉ"}},
             {"PAPEL HIGIÊNICO FOLHA DUPLA", 1890, {"", "NEUTRO"},
              {{"12 ROLOS", 100, 12000, "Unidade"}, {"4 ROLOS", 38, 4000, "Unidade"}}, nullptr,
              {"NUVEM BRANCA", "FOLHA MACIA DO SUL", "PLUMA DO VALE"}},
             {"DESODORANTE AEROSOL", 1599, {"", "MEN", "WOMEN"}, {{"150ML", 100, 150, "Litro"}}, nullptr,
              {"ALVORADA", "VENTANIA", "SERENO", "PÉTALA NOBRE"}},
             {"ABSORVENTE COM ABAS", 699, {""}, {{"C/ 8", 100, 8000, "Unidade"}}, nullptr,
              {"DELICADA", "FLORESCER", "INTIMELLE"}},
         }},
        {"LIMPEZA", Tipo::Casa, 8, false, {
             {"DETERGENTE LÍQUIDO", 249, {"NEUTRO", "LIMÃO", "COCO"}, {ml500}, nullptr,
              {"BRILHA-LOUÇA", "LIMPÁGUA", "ESPUMIL"}},
             {"SABÃO EM PÓ", 1399, {"", "PROFISSIONAL"}, {{"800G", 100, 800, "Kg"}, {"1,6KG", 190, 1600, "Kg"}},
              nullptr, {"LAVAMAIS", "ALVURA", "LAVA-TUDO ALVURA", "BRANCURA TOTAL"}},
             {"ÁGUA SANITÁRIA", 599, {}, {l1, l2}, nullptr, {"CLORALVA", "LIMPÁGUA", "ALVURA"}},
             {"AMACIANTE CONCENTRADO", 1799, {"", "BRISA"}, {l2, {"500ML", 35, 500, "Litro"}}, nullptr,
              {"MACIÊZ", "NUVEM BRANCA", "LAVAMAIS"}},
             {"DESINFETANTE", 899, {"LAVANDA", "EUCALIPTO", "FLORAL"}, {l2}, nullptr,
              {"PINHO DO SUL", "LIMPÁGUA", "AROMA DO CAMPO"}},
             {"ESPONJA DUPLA FACE", 399, {}, {{"C/ 3", 100, 3000, "Unidade"}}, nullptr,
              {"ESFREGÃO", "PALHA-FINA", "LIMPÁGUA"}},
             {"LÃ DE AÇO", 299, {}, {{"C/ 8", 100, 8000, "Unidade"}}, nullptr, {"PALHA-FINA", "AÇOLIMP"}},
         }},
        {"UTILIDADES", Tipo::Casa, 3, false, {
             {"PILHA ALCALINA", 1699, {"AA", "AAA"}, {{"C/ 4", 100, 4000, "Unidade"}, {"C/ 2", 55, 2000, "Unidade"}},
              nullptr, {"ENERGIX", "PILHAFORTE", "CARGA BOA"}},
             {"LÂMPADA LED BULBO", 999, {"9W", "12W"}, {{"BIVOLT", 100, 0, nullptr}}, nullptr,
              {"LUZ DO DIA", "CLARITÁ", "LUMIVALE"}},
             {"COPO DESCARTÁVEL", 599, {"180ML"}, {{"C/ 100", 100, 100000, "Unidade"}}, nullptr,
              {"COPOLAR", "PLASTIVALE"}},
             {"PANO DE PRATO", 899, {"XADREZ", "LISO"}, {unico}, nullptr, {"TECELAGEM SANTA ZITA", "BORDADOS DÖRFLER"}},
         }},
        {"PET SHOP", Tipo::Casa, 2, false, {
             {"RAÇÃO PARA CÃES ADULTOS", 2490, {"CARNE", "FRANGO"}, {kg1, {"15KG", 1150, 15000, "Kg"}}, nullptr,
              {"AU-AU FELIZ", "CANINUS", "FIEL COMPANHEIRO"}},
             {"RAÇÃO PARA GATOS", 2790, {"PEIXE", "CARNE"}, {kg1}, nullptr, {"MIAUZINHO", "FELINUS", "BIGODE"}},
             {"AREIA HIGIÊNICA", 1990, {}, {{"4KG", 100, 4000, "Kg"}}, nullptr, {"GATOLÂNDIA", "AREIÃO"}},
         }},
        {"CONFECÇÃO", Tipo::Confeccao, 5, false, {
             {"CAMISETA BÁSICA GOLA REDONDA", 4990, {"MASCULINA", "FEMININA", "INFANTIL"}, {unico}, nullptr,
              {"ALGODÃO BRAVO", "TRAMA FINA", "MALHARIA NOVA POMERÂNIA"}},
             {"CALÇA JEANS SKINNY", 14990, {"MASCULINA", "FEMININA"}, {unico}, nullptr,
              {"DENIM D'AREIA", "ÍNDIGO SUL", "ALGODÃO BRAVO"}},
             {"BERMUDA MOLETOM", 8990, {""}, {unico}, nullptr, {"ALGODÃO BRAVO", "TRAMA FINA"}},
             {"VESTIDO MIDI ESTAMPADO", 15990, {""}, {unico}, nullptr, {"FLOR DE CAJU", "ATELIÊ MARIANINHA"}},
             {"MEIA SOQUETE", 2990, {"KIT 3 PARES"}, {unico}, nullptr, {"PÉ QUENTE", "MEIARIA ESTRELA-D'ALVA"}},
             {"JAQUETA CORTA-VENTO", 19990, {""}, {unico}, nullptr, {"TRAMA FINA", "VENTANIA"}},
         }},
    };
    // clang-format on
    return lista;
}

// Cities written in this order as codcidade 1 to 24; suppliers and clients draw any of them, and
// the shop's own row points at position 9, so inserting a city before it moves the shop.
const std::vector<Cidade>& cidades()
{
    // Built on the first call; later calls return the same vector, which the generator reads again
    // for every supplier and client row.
    static const std::vector<Cidade> lista = {
        {"SÃO PAULO", "SP", "3550308"},
        {"RIO DE JANEIRO", "RJ", "3304557"},
        {"BELO HORIZONTE", "MG", "3106200"},
        {"CURITIBA", "PR", "4106902"},
        {"PORTO ALEGRE", "RS", "4314902"},
        {"GOIÂNIA", "GO", "5208707"},
        {"CAMPINAS", "SP", "3509502"},
        {"RIBEIRÃO PRETO", "SP", "3543402"},
        {"UBERLÂNDIA", "MG", "3170206"},
        {"LONDRINA", "PR", "4113700"},
        {"MARINGÁ", "PR", "4115200"},
        {"FLORIANÓPOLIS", "SC", "4205407"},
        {"JOINVILLE", "SC", "4209102"},
        {"SALVADOR", "BA", "2927408"},
        {"RECIFE", "PE", "2611606"},
        {"FORTALEZA", "CE", "2304400"},
        {"BRASÍLIA", "DF", "5300108"},
        {"CAMPO GRANDE", "MS", "5002704"},
        {"CUIABÁ", "MT", "5103403"},
        {"VITÓRIA DA CONQUISTA", "BA", "2933307"},
        {"SÃO JOSÉ DO RIO PRETO", "SP", "3549805"},
        {"JUIZ DE FORA", "MG", "3136702"},
        {"ANÁPOLIS", "GO", "5201108"},
        {"CASCAVEL", "PR", "4104808"},
    };
    // The reference return hands out the static itself, so each draw reads the same storage.
    return lista;
}

// Client names join one of these with two surnames drawn separately, so a name can carry the same
// surname twice.
const std::vector<const char*>& prenomes()
{
    static const std::vector<const char*> lista = {
        "MARIA",     "JOSÉ",      "ANA",     "JOÃO",    "ANTÔNIO",  "FRANCISCA", "CARLOS",  "PAULO",
        "ADRIANA",   "LUCAS",     "JULIANA", "MÁRCIA",  "FERNANDO", "PATRÍCIA",  "RAFAEL",  "ALINE",
        "SEBASTIÃO", "CONCEIÇÃO", "GABRIEL", "LETÍCIA", "RODRIGO",  "SIMONE",    "CLÁUDIO", "VITÓRIA",
        "BRUNO",     "RITA",      "MARCOS",  "LÚCIA",   "ANDRÉ",    "ÉRICA",
    };
    return lista;
}

// Entries hold accents and an apostrophe; they reach the COPY output as they are, since only
// backslash, tab and line breaks are escaped there.
const std::vector<const char*>& sobrenomes()
{
    static const std::vector<const char*> lista = {
        "DA SILVA", "DOS SANTOS", "OLIVEIRA",  "SOUZA",    "RODRIGUES",  "FERREIRA", "ALVES",   "PEREIRA",
        "LIMA",     "GOMES",      "RIBEIRO",   "CARVALHO", "ARAÚJO",     "MELO",     "BARBOSA", "CONCEIÇÃO",
        "D'ÁVILA",  "FALCÃO",     "GONÇALVES", "MONTEIRO", "NASCIMENTO", "ROCHA",    "SIMÕES",  "TAVARES",
    };
    return lista;
}

// Street for each client's logradouro; the house number beside it is drawn separately from 1 to
// 3000.
const std::vector<const char*>& ruas()
{
    static const std::vector<const char*> lista = {
        "RUA DAS FLORES",
        "AVENIDA BRASIL",
        "RUA SÃO JOÃO",
        "AVENIDA GETÚLIO VARGAS",
        "RUA TIRADENTES",
        "RUA SETE DE SETEMBRO",
        "AVENIDA PAULISTA",
        "RUA DOM PEDRO II",
        "TRAVESSA DA CONCEIÇÃO",
        "RUA BARÃO DO RIO BRANCO",
        "AVENIDA JUSCELINO KUBITSCHEK",
        "RUA MARECHAL DEODORO",
    };
    return lista;
}

// District for each client; drawn uniformly, so all ten appear about equally often.
const std::vector<const char*>& bairros()
{
    static const std::vector<const char*> lista = {
        "CENTRO",        "JARDIM AMÉRICA", "VILA NOVA",    "SANTA MÔNICA",      "BOA VISTA",
        "SÃO CRISTÓVÃO", "JARDIM EUROPA",  "VILA MARIANA", "PARQUE INDUSTRIAL", "BELA VISTA",
    };
    return lista;
}

// Words placed into the supplier name patterns, used alone as nomefantasia and inside client
// company names; suppliers numbered past the count of words here (20) also get a " - FILIAL n"
// suffix, so adding words changes which suppliers get it.
const std::vector<const char*>& palavrasFornecedor()
{
    // clang-format off
    static const std::vector<const char*> lista = {
        "BOA ESPERANÇA", "SANTA LUZIA DO NORTE", "SÃO JORGE", "NOVA ERA", "VALE DO SOL", "TRÊS IRMÃOS",
        "CENTRO-OESTE", "PAULISTA", "MINEIRA", "DO SUL", "NORDESTE", "PARANÁ", "ALVORECER", "IRMÃOS CAVALCANTI",
        "PROGRESSO", "CRUZEIRO DO OESTE", "HORIZONTE", "BANDEIRANTES", "PIONEIROS DO SUL", "ITAPIRANGA",
    };
    // clang-format on
    return lista;
}

// Seven colours; codcor is the position plus one, and a grade takes one to three consecutive
// colours, wrapping after the last, e.g. starting at ROSA with two gives ROSA and PRETO.
const std::vector<const char*>& cores()
{
    static const std::vector<const char*> lista = {
        "PRETO", "BRANCO", "AZUL MARINHO", "CINZA MESCLA", "VERMELHO", "VERDE MILITAR", "ROSA",
    };
    return lista;
}

// Sizes in this order become codtamanho 1 to 13; the grade reads positions 1 to 5 (P to XG) for
// most clothes, 6 to 11 (36 to 46) for trousers and 12 (ÚNICO) for socks, so PP is written but no
// grade uses it. The second number, written as sequenciamanual, rises in list order with gaps
// between letter sizes, numbered sizes and ÚNICO.
const std::vector<TamanhoRoupa>& tamanhos()
{
    static const std::vector<TamanhoRoupa> lista = {
        {"PP", 1},  {"P", 2},   {"M", 3},   {"G", 4},   {"GG", 5},  {"XG", 6},     {"36", 10},
        {"38", 11}, {"40", 12}, {"42", 13}, {"44", 14}, {"46", 15}, {"ÚNICO", 20},
    };
    return lista;
}

} // namespace demo::catalogo
