// The shop of the butcher, 4 x 4 and choice-model tests: the small test shop plus the butcher's own products
// (shelf life, ingredients, supplier), the shop's company and descriptions of chosen lengths; the print mode
// of a job (direct with the copies dialog, preview, or a mobile request); and helpers to answer the
// product-data dialog and read what each job printed.
#pragma once

#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <ostream>

// Failures show texts as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace report {
class Layout;
}

namespace lojaacougue {

inline constexpr int CodLinguica = 201;  // "LINGUICA TOSCANA", 30,00, 3 days, EAN-13 7891000100103, supplier
inline constexpr int CodPaoQueijo = 202; // "PAO DE QUEIJO", 39,90, 10 days, no barcode
inline constexpr int CodUpc = 203;       // "REFRIGERANTE LATA", 4,50, UPC-A 036000291452
inline constexpr int CodDun = 204;       // "CAIXA LEITE 12 UN", 59,90, 14 digits 17891234567892
// Descriptions of 9, 15, 16 and 25 characters.
inline constexpr int CodDescricao9 = 211, CodDescricao15 = 212, CodDescricao16 = 213, CodDescricao25 = 214;
inline const QString BarrasLinguica = QStringLiteral("7891000100103");

enum class Modo { Direto, Visualizar, Mobile };

// What is typed in the product-data dialog; an empty text leaves the field as the dialog shows it.
struct Dados {
    Dados(QString descricao_ = {}, QString data_ = {}, QString hora_ = {}, QString qtd_ = {}, QString origem_ = {},
          QString cnpj_ = {}, QString ima_ = {}, QString unidade_ = {})
        : descricao(std::move(descricao_)), data(std::move(data_)), hora(std::move(hora_)), qtd(std::move(qtd_)),
          origem(std::move(origem_)), cnpj(std::move(cnpj_)), ima(std::move(ima_)), unidade(std::move(unidade_))
    {
    }
    QString descricao;
    QString data;
    QString hora;
    QString qtd;
    QString origem;
    QString cnpj;
    QString ima;
    QString unidade; // "G", "UND", "KG"; empty: as it is
};

class AcougueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    TFImprimeEtiqueta& janela() { return loja->janela(); }
    // Product `cod` current (its first barcode, or `barra`), the model set, the recorder emptied.
    void produto(int cod, const char* modelo, const QString& barra = {});
    // Direct printing asks the copies; a mobile request asks `copiasMobile` copies.
    void modo(Modo m, int copiasMobile = 3);
    // The shop's logo: a real picture file, or none.
    void comLogo(bool sim);
    QString caminhoLogo() const;

    // Layouts printed or previewed, in order ("frx..."), and whether each was a preview.
    QStringList impressos() const;
    int previas() const;
    // The printed text of an object in a job; "<oculto>" when the object was not printed.
    QString texto(const char* objeto, size_t job = 0) const;
    const report::RecordedObject* objeto(const char* nome, size_t job = 0) const;

    static inline lojateste::Loja* loja = nullptr;
    static inline QTemporaryDir* pasta = nullptr;
};

QString L(const char* s);
// A layout of the main window, by name.
report::Layout& Janela(const char* nome);

// Queues the answer "Gravar" with these values to the product-data dialog (`nome`: its object name).
void responderDados(testsupport::ModalAnswerer& respostas, const Dados& d,
                    const QString& nome = QStringLiteral("FInfoProdutos"));
// Queues the copies dialog's answer.
void responderCopias(testsupport::ModalAnswerer& respostas, int copias);

} // namespace lojaacougue
