/*
 * Checks the text helpers for quoting, trimming, case changes, accent-free search keys, and pieces
 * whose positions count from 1, each against a few edge inputs.
 */
#include "platform/rtl/Text.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

TEST(Text, QuotedStr)
{
    // A quote inside the text is doubled; dequotedStr undoes that and stops at the closing quote,
    // dropping the rest.
    EXPECT_EQ(quotedStr("it's"), "'it''s'");
    EXPECT_EQ(quotedStr(""), "''");
    EXPECT_EQ(quotedStr("a\"b", u'"'), "\"a\"\"b\"");
    EXPECT_EQ(dequotedStr("'it''s' rest"), "it's");
    EXPECT_EQ(dequotedStr("plain"), "plain");
}

TEST(Text, TrimRemovesControlCharactersButNotNoBreakSpace)
{
    // Control characters such as \x01 or \x1f go with the blanks, but U+00A0 stays.
    EXPECT_EQ(trim("\t abc def \r\n"), "abc def");
    EXPECT_EQ(trimLeft("\x01 abc "), "abc ");
    EXPECT_EQ(trimRight(" abc \x1f"), " abc");
    EXPECT_EQ(trim(QString(" ") + QChar(0x00A0) + "x"), QString(QChar(0x00A0)) + "x");
    EXPECT_EQ(trim("   "), "");
}

TEST(Text, CaseChanges)
{
    // upperCase and lowerCase change only ASCII letters, leaving ç and ã, while the ansi forms and
    // sameText cover accented letters too.
    EXPECT_EQ(upperCase("ação"), "AçãO");
    EXPECT_EQ(lowerCase("AÇÃO"), "aÇÃo");
    EXPECT_EQ(ansiUpperCase("ação"), "AÇÃO");
    EXPECT_EQ(ansiLowerCase("AÇÃO"), "ação");
    EXPECT_TRUE(sameText("Preço", "PREÇO"));
    EXPECT_LT(compareText("abc", "ABD"), 0);
}

TEST(Text, AccentFreeSearch)
{
    EXPECT_EQ(removeAccents("AÇÚCAR"), "ACUCAR");
    EXPECT_EQ(removeAccents("pão de açúcar à vista"), "pao de acucar a vista");
    // Combining marks are dropped and letters past Latin-1 lose their accents too, while signs
    // such as º and × stay.
    EXPECT_EQ(removeAccents(QString("a") + QChar(0x0301) + "b"), "ab"); // decomposed input
    EXPECT_EQ(removeAccents(QString(QChar(0x0159))), "r");             // outside Latin-1
    EXPECT_EQ(removeAccents("nº 5 × 2"), "nº 5 × 2");
    EXPECT_EQ(searchKey("Açúcar"), "ACUCAR");
    EXPECT_TRUE(containsLoose("AÇÚCAR CRISTAL 1KG", "acucar"));
    EXPECT_TRUE(containsLoose("acucar", "AÇÚ"));
    EXPECT_FALSE(containsLoose("ARROZ", "acucar"));
}

TEST(Text, PaddingDigitsAndPieces)
{
    EXPECT_EQ(padLeft("42", 5, u'0'), "00042");
    EXPECT_EQ(padLeft("123456", 5, u'0'), "123456");
    EXPECT_EQ(padRight("ab", 4), "ab  ");
    EXPECT_EQ(onlyDigits("789-1234 5a"), "78912345");
    EXPECT_TRUE(isDigits("0789"));
    EXPECT_FALSE(isDigits(""));
    EXPECT_FALSE(isDigits("12a"));
    // copy treats a start of 0 like 1, clips a count that runs past the end, and returns empty for
    // a start past the end or a negative count; pos returns 0 when the text is absent.
    EXPECT_EQ(copy("abcdef", 2, 3), "bcd");
    EXPECT_EQ(copy("abc", 0, 2), "ab");
    EXPECT_EQ(copy("abc", 3, 10), "c");
    EXPECT_EQ(copy("abc", 4, 1), "");
    EXPECT_EQ(copy("abc", 1, -1), "");
    EXPECT_EQ(pos("cd", "abcd"), 3);
    EXPECT_EQ(pos("x", "abcd"), 0);
    EXPECT_EQ(stringOfChar(u'-', 3), "---");
}

TEST(Text, StringReplace)
{
    EXPECT_EQ(stringReplace("a/b/c", "/", "-"), "a-b-c");
    EXPECT_EQ(stringReplace("a/b/c", "/", "-", ReplaceFlag::None), "a-b/c");
    EXPECT_EQ(stringReplace("R$ 5 r$", "r$", "", ReplaceFlag::All | ReplaceFlag::IgnoreCase), " 5 ");
    EXPECT_EQ(stringReplace("abc", "", "x"), "abc");
}

} // namespace
