// The composition texts and care-picture choices of the clothing tags, as pure functions of the fibre
// percentages. Percentages are whole hundredths (3350 is 33,5 %), so every sum and equality of the mix tables
// is exact: 33,4 + 33,3 + 33,3 is 100.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace composicao {

enum Fibra { Algodao = 0, Poliester, Elastano, Viscose, Poliamida, Linho };
inline constexpr int NumeroFibras = 6;
inline constexpr qint64 Cem = 10000; // 100 % in hundredths

// The six fibre values of one tag, in the fibre order above, in hundredths of a percent.
struct Fibras {
    std::array<qint64, NumeroFibras> v{};
    qint64 operator[](Fibra f) const { return v[f]; }
    qint64& operator[](Fibra f) { return v[f]; }
    qint64 soma() const;
};
using QuatroTags = std::array<Fibras, 4>;

// Builds a value from a percentage written with a decimal comma or point ("33,5"); tests and demos.
Fibras FibrasDe(std::initializer_list<std::pair<Fibra, double>> valores);

inline const QString QuebraLinha = QStringLiteral("\r\n");

// A percentage as the tags print it: no thousands separator, no trailing zeros, a decimal comma (100, 33,5).
QString TextoNumero(qint64 centesimos);

// A fibre's share of the piece is a percentage: from 0 to 100.
bool PercentualValido(qint64 centesimos);
QString NomeFibra(Fibra f); // "Algodão", "Poliéster", ...
// "O percentual de Poliéster deve estar entre 0 e 100."; with a tag (from 1), "Composição 2: o percentual ...".
QString MensagemPercentualInvalido(Fibra f, int tag = 0);
// Whether the first `fibras` shares, the ones a tag prints as typed, add up to at most 100.
bool SomaAteCem(const Fibras& f, int fibras = NumeroFibras);

// ---- MOD 6 and the 5 cm tag: the percentages must add up to 100 ----
bool SomaCem(const Fibras& f);
QString MensagemComposicaoInvalida(int tag); // "Composição N Inválida!" (tag from 1)
QString TextoMOD6(const Fibras& f);
QString Texto5cm(const Fibras& f);

// ---- the 3,3 tag ----
QString Texto33(const Fibras& f);
QString ImagemTag33(); // the one care picture of every 3,3 tag

// A text with its care picture (a file name in the care-picture folder; empty: no picture).
struct TextoImagem {
    QString texto;
    QString imagem;
    bool operator==(const TextoImagem&) const = default;
};

// ---- MOD 2: fixed mixes ----
TextoImagem RegraMOD2(const Fibras& f, bool comDetalhe);

// The alternative issuer name split for the two lines of the 3,3 tag: up to and including the first blank
// (empty without one), and the rest.
struct RazaoSocialDividida {
    QString parte1;
    QString parte2;
};
RazaoSocialDividida DividirRazaoSocial(const QString& nome);

// ---- Tag 4x1 ----
TextoImagem RegraConfeccaoDiversa(const Fibras& f);

bool PerguntarAlgodao(const QuatroTags& tags);     // some tag at 100 % Algodão
bool PerguntarPoliElastano(const QuatroTags& tags); // some tag at 96/4 Poliéster/Elastano
QString PerguntaAlgodao();
QString PerguntaPoliElastano();

struct OpcoesTag4x1 {
    bool respostaAlgodao = false;
    bool respostaPoliElastano = false;
    bool personalizada = false; // utilizaretiqueta4x1personalizada
};
struct ResultadoTag4x1 {
    TextoImagem saida;
    bool marcar = false; // the tag takes part in the care-picture dialog
};
ResultadoTag4x1 RegraPadraoTag4x1(const Fibras& f, const OpcoesTag4x1& opcoes);

// The flags of the care-picture dialog step: unless tag 1 is flagged, each flag becomes "Poliéster is 100".
std::array<bool, 4> MarcasDialogo(const std::array<bool, 4>& marcas, const QuatroTags& tags);

// The layout of a Tag 4x1 job by its four settings.
struct LayoutEscolhido {
    QString dono; // "TFEtiquetasComComposicao" or "TDMModelosEtiqueta"
    QString nome;
    bool operator==(const LayoutEscolhido&) const = default;
};
LayoutEscolhido LayoutTag4x1(bool emitenteAlternativo, bool comTamanho, bool personalizada, bool logo);

// Every picture name the rules can produce (the generated care-symbol set must hold each).
QStringList ImagensDasRegras();

} // namespace composicao
