// Source files are UTF-8, so a non-ASCII character inside a QLatin1String / QLatin1Char / QLatin1StringView
// literal (or a "..."_L1 one) is read back as two wrong characters: "Açougue" never equals the model name and
// the comparison fails without a word. The whole tree is searched for such literals.
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

struct Achado {
    int linha = 0;
    QByteArray literal;
};

bool naoAscii(const QByteArray& s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) > 0x7F)
            return true;
    return false;
}

bool charDeIdentificador(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Reads the string or character literal starting at `i` (prefixes and raw strings included); returns its
// whole text and leaves `i` after it. Empty when no literal starts there.
QByteArray lerLiteral(const QByteArray& s, qsizetype& i)
{
    const qsizetype inicio = i;
    qsizetype p = i;
    for (const char* prefixo : {"u8", "u", "U", "L"})
        if (s.mid(p, qsizetype(std::strlen(prefixo))) == prefixo) {
            p += qsizetype(std::strlen(prefixo));
            break;
        }
    const bool bruto = p < s.size() && s[p] == 'R';
    if (bruto)
        ++p;
    if (p >= s.size() || (s[p] != '"' && s[p] != '\''))
        return {};
    if (bruto && s[p] == '"') {
        const qsizetype abre = s.indexOf('(', p);
        if (abre < 0)
            return {};
        const QByteArray fim = ')' + s.mid(p + 1, abre - p - 1) + '"';
        const qsizetype f = s.indexOf(fim, abre);
        i = f < 0 ? s.size() : f + fim.size();
        return s.mid(inicio, i - inicio);
    }
    const char aspa = s[p];
    for (++p; p < s.size() && s[p] != aspa && s[p] != '\n'; ++p)
        if (s[p] == '\\')
            ++p;
    i = std::min(p + 1, s.size());
    return s.mid(inicio, i - inicio);
}

// Every Latin-1 literal of a C++ source that holds a byte outside ASCII: the literals inside the parentheses
// (or braces) after QLatin1String, QLatin1Char or QLatin1StringView, and the literals with the _L1 suffix.
// Comments are skipped; escapes such as "\xe7" are what Latin-1 means and pass.
std::vector<Achado> LiteraisLatin1NaoAscii(const QByteArray& s)
{
    static const QList<QByteArray> tipos = {"QLatin1StringView", "QLatin1String", "QLatin1Char"};
    std::vector<Achado> achados;
    int linha = 1;
    int profundidade = 0; // > 0 inside the argument of a Latin-1 type
    char fecha = 0;
    auto avancar = [&](qsizetype de, qsizetype ate) { linha += int(s.mid(de, ate - de).count('\n')); };
    qsizetype i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            const qsizetype f = s.indexOf('\n', i);
            i = f < 0 ? s.size() : f;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const qsizetype f = s.indexOf("*/", i + 2);
            const qsizetype fim = f < 0 ? s.size() : f + 2;
            avancar(i, fim);
            i = fim;
            continue;
        }
        if (c == '\n') {
            ++linha;
            ++i;
            continue;
        }
        const bool inicioDePalavra = i == 0 || !charDeIdentificador(s[i - 1]);
        if (inicioDePalavra) {
            qsizetype p = i;
            const QByteArray literal = lerLiteral(s, p);
            if (!literal.isEmpty()) {
                const bool sufixoL1 = s.mid(p, 3) == "_L1" && (p + 3 >= s.size() || !charDeIdentificador(s[p + 3]));
                if ((profundidade > 0 || sufixoL1) && naoAscii(literal))
                    achados.push_back({linha, literal});
                avancar(i, p);
                i = p;
                continue;
            }
            if (profundidade == 0) {
                bool achou = false;
                for (const QByteArray& t : tipos) {
                    if (s.mid(i, t.size()) != t || (i + t.size() < s.size() && charDeIdentificador(s[i + t.size()])))
                        continue;
                    qsizetype q = i + t.size();
                    while (q < s.size() && (s[q] == ' ' || s[q] == '\t' || s[q] == '\n' || s[q] == '\r'))
                        ++q;
                    if (q < s.size() && (s[q] == '(' || s[q] == '{')) {
                        fecha = s[q] == '(' ? ')' : '}';
                        profundidade = 1;
                        avancar(i, q + 1);
                        i = q + 1;
                        achou = true;
                    }
                    break;
                }
                if (achou)
                    continue;
            }
        }
        if (profundidade > 0) {
            if (c == '(' || c == '{')
                ++profundidade;
            else if (c == ')' || c == '}')
                profundidade = (c == fecha || profundidade > 1) ? profundidade - 1 : profundidade;
        }
        ++i;
    }
    return achados;
}

TEST(LiteraisLatin1, TheSearchFindsEveryFormAndOnlyThose)
{
    const struct {
        const char* fonte;
        int achados;
    } casos[] = {
        {"x == QLatin1String(\"MOD A\xc3\xa7ougue\")", 1},
        {"QLatin1StringView{\"Impress\xc3\xa3o\"}", 1},
        {"QLatin1Char('\xc3\xa7')", 1},
        {"QLatin1String(\n  \"ok \"\n  \"Descri\xc3\xa7\xc3\xa3o\")", 1},
        {"QLatin1String(cond ? \"a\" : \"\xc3\xa1\")", 1},
        {"auto s = \"A\xc3\xa7ougue\"_L1;", 1},
        {"QLatin1String(R\"x(S\xc3\xa3o)x\")", 1},
        {"QStringLiteral(\"A\xc3\xa7ougue\") + QLatin1String(\"ok\")", 0},
        {"QLatin1String(\"\\xe7\") + QString::fromUtf8(\"\xc3\xa7\")", 0},
        {"// QLatin1String(\"A\xc3\xa7ougue\")\n/* QLatin1Char('\xc3\xa7') */", 0},
        {"MyQLatin1String(\"\xc3\xa7\"); QLatin1StringViewX(\"\xc3\xa7\")", 0},
        {"QLatin1String(\"a\"), u\"\xc3\xa7\"", 0},
        {"u8\"\xc3\xa7\"_s", 0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.fonte);
        EXPECT_EQ(int(LiteraisLatin1NaoAscii(QByteArray(caso.fonte)).size()), caso.achados);
    }
    const auto linhas = LiteraisLatin1NaoAscii("a\n/* x\n y */\nb(QLatin1Char('\xc3\xa7'));");
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].linha, 4);
}

TEST(LiteraisLatin1, NoSourceOfTheTreeHoldsANonAsciiCharacterInALatin1Literal)
{
    const QDir raiz(testsupport::sourceDir());
    ASSERT_TRUE(raiz.exists(QStringLiteral("CMakeLists.txt"))) << raiz.path().toStdString();
    const QStringList extensoes = {QStringLiteral("cpp"), QStringLiteral("cc"),  QStringLiteral("cxx"),
                                   QStringLiteral("h"),   QStringLiteral("hpp"), QStringLiteral("inl")};
    int lidos = 0;
    QStringList erros;
    QDirIterator it(raiz.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        const QString relativo = raiz.relativeFilePath(caminho);
        // Build folders and hidden ones (git, editors) hold no sources of ours.
        const QString primeiro = relativo.section(u'/', 0, 0);
        if (relativo.contains(u'/') && (primeiro.startsWith(u'.') || primeiro.startsWith(QLatin1String("build"))))
            continue;
        if (!extensoes.contains(QFileInfo(caminho).suffix()))
            continue;
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
        ++lidos;
        for (const Achado& a : LiteraisLatin1NaoAscii(f.readAll()))
            erros << QStringLiteral("%1:%2: %3").arg(relativo).arg(a.linha).arg(QString::fromUtf8(a.literal));
    }
    EXPECT_GT(lidos, 100);
    EXPECT_TRUE(erros.isEmpty()) << "use QStringLiteral or u\"...\"_s for texts with accents:\n"
                                 << erros.join(u'\n').toStdString();
}

} // namespace
