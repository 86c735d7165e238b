/*
 * Renders one TCampoValor as SQL text for a WHERE condition or an UPDATE assignment, in two forms.
 * In the first, the value is written inline as a literal. In the second, each value is appended to
 * a TvxParams list as p_<count> and referenced as :p_<count>. ValorTexto and ValorVariant apply
 * the same column rules: a zero foreign key, a zero double, a false boolean or an empty string
 * becomes NULL when the property asks for it, and strings are cut to the field size. montaCondicao
 * then puts the operator around whatever value text it is given. Parameter names come from the
 * list's size at the time of the call, so parameters must be appended in the same order the
 * conditions go into one statement.
 */
#include "Compartilhados/ORM/DTO/CampoValor.h"

#include "Compartilhados/ORM/vxFuncoesSQL.h"
#include "Compartilhados/ORM/vxRTTIHelper.h"
#include "Compartilhados/ORM/vxValorSQL.h"

#include <cmath>

using vxsql::TextoSQL;

TCampoValor::TCampoValor(const QString& aNome, TCVType aTipo, TCVWhere aTipoWhere)
    : FNome(aNome.toLower()), FTipo(aTipo), FTipoWhere(aTipoWhere)
{
}

// ---- Values ---------------------------------------------------------------------------------------------------

QString TCampoValor::ValorTexto(bool IsPG, const TvxPropriedade& prp, bool Quoted) const
{
    static const QString nulo = QStringLiteral("null");
    switch (FTipo) {
    case TCVTInteger:
        // A zero is written as null, not 0, for a property that IsFK reports as a foreign key in
        // this dialect.
        if (FasInteger == 0 && prp.IsFK(IsPG))
            return nulo;
        return QString::number(FasInteger);
    case TCVTFloat:
        if (FasFloat == 0 && prp.HasAttribute<DoubleZeroNull>())
            return nulo;
        // The number is written with the field's precision and '.' as the decimal separator, which
        // is passed explicitly.
        return vxsql::NumeroTexto(FasFloat, prp.FieldPrecision(), QLatin1Char('.'));
    case TCVTDate:
        // A zero date means no date here and becomes null; any other date is written as ISO text
        // in single quotes. The datetime and time cases below work the same way.
        return FasDate == 0 ? nulo : QLatin1Char('\'') + vxsql::DataISO(FasDate) + QLatin1Char('\'');
    case TCVTDateTime:
        return FasDateTime == 0 ? nulo : QLatin1Char('\'') + vxsql::DataHoraISO(FasDateTime) + QLatin1Char('\'');
    case TCVTTime:
        return FasTime == 0 ? nulo : QLatin1Char('\'') + vxsql::HoraISO(FasTime) + QLatin1Char('\'');
    case TCVTBoolean:
        // PostgreSQL receives true/false and MySQL receives 1/0. A false value becomes null only
        // for properties marked BooleanFalseNull.
        if (FasBoolean)
            return IsPG ? QStringLiteral("true") : QStringLiteral("1");
        if (prp.HasAttribute<BooleanFalseNull>())
            return nulo;
        return IsPG ? QStringLiteral("false") : QStringLiteral("0");
    case TCVTString: {
        if (FasString.isEmpty() && prp.HasAttribute<VazioNull>())
            return nulo;
        const int max = prp.FieldMaxSize();
        const QString texto = max > 0 ? CortaTexto(FasString, max) : FasString;
        // With Quoted false the bare text is returned. GetWhere uses this to wrap the text in %
        // before quoting it once through TextoSQL.
        return Quoted ? TextoSQL(texto, IsPG) : texto;
    }
    case TCVTArrayString: {
        // Each item is quoted on its own, e.g. ["a","b"] gives "(x, y)", where x and y are the
        // TextoSQL forms. Items are not cut to the field size, and an empty item does not become
        // null.
        QStringList itens;
        itens.reserve(FAsArrayString.size());
        for (const QString& s : FAsArrayString)
            itens << TextoSQL(s, IsPG);
        return QLatin1Char('(') + itens.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    case TCVTArrayInteger: {
        QStringList itens;
        itens.reserve(FAsArrayInteger.size());
        // Integer items are written as plain numbers: [1, 2, 3] gives "(1, 2, 3)".
        for (qint64 n : FAsArrayInteger)
            itens << QString::number(n);
        return QLatin1Char('(') + itens.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    case TCVTNull:
        return nulo;
    }
    // This is reached only by a value outside the enum.
    return nulo;
}

// Produces the parameter value that matches ValorTexto, case by case. Floats are rounded to the
// field precision instead of being formatted.
Variant TCampoValor::ValorVariant(bool IsPG, const TvxPropriedade& prp) const
{
    switch (FTipo) {
    case TCVTInteger:
        if (FasInteger == 0 && prp.IsFK(IsPG))
            return Variant::Null();
        return Variant(FasInteger);
    case TCVTFloat:
        if (FasFloat == 0 && prp.HasAttribute<DoubleZeroNull>())
            return Variant::Null();
        return Variant(vxsql::ArredondaPrecisao(FasFloat, prp.FieldPrecision()));
    case TCVTDate:
        // floor drops the fraction of the day, so only the calendar date is bound.
        return FasDate == 0 ? Variant::Null() : Variant(TData(std::floor(FasDate)));
    case TCVTDateTime:
        if (FasDateTime == 0)
            return Variant::Null();
        // The value goes through ISO text and is parsed back with a seconds format, so nothing
        // finer than a second survives. The time case below does the same with hh:mm:ss.
        return Variant(TDataHora(rtl::fromQDateTime(
            QDateTime::fromString(vxsql::DataHoraISO(FasDateTime), QStringLiteral("yyyy-MM-dd hh:mm:ss")))));
    case TCVTTime:
        if (FasTime == 0)
            return Variant::Null();
        return Variant(THora(rtl::fromQTime(QTime::fromString(vxsql::HoraISO(FasTime), QStringLiteral("hh:mm:ss")))));
    case TCVTBoolean:
        if (!FasBoolean && prp.HasAttribute<BooleanFalseNull>())
            return Variant::Null();
        return Variant(FasBoolean);
    case TCVTString: {
        if (FasString.isEmpty() && prp.HasAttribute<VazioNull>())
            return Variant::Null();
        const int max = prp.FieldMaxSize();
        return Variant(max > 0 ? CortaTexto(FasString, max) : FasString);
    }
    // Arrays and TCVTNull have no single parameter value; ListaIn binds array items one by one.
    default:
        return Variant::Null();
    }
}

// An integer array maps to the type of its items. Strings, string arrays and null are all bound as
// Text.
db::FieldType TCampoValor::TipoParametro() const
{
    switch (FTipo) {
    case TCVTInteger:
    case TCVTArrayInteger:
        return db::FieldType::LargeInt;
    case TCVTFloat:
        return db::FieldType::Float;
    case TCVTDate:
        return db::FieldType::Date;
    case TCVTDateTime:
        return db::FieldType::Timestamp;
    case TCVTTime:
        return db::FieldType::Time;
    case TCVTBoolean:
        return db::FieldType::Boolean;
    default:
        return db::FieldType::Text;
    }
}

static QString novoNome(const TvxParams& AParams)
{
    // The name is derived from the current count, so the list must only grow by append. With two
    // parameters already present, the next one is p_2.
    return QStringLiteral("p_") + QString::number(AParams.size());
}

QString TCampoValor::AdicionaParametro(bool IsPG, const TvxPropriedade& prp, TvxParams& AParams,
                                       const QString& mask) const
{
    TvxParam p;
    p.Nome = novoNome(AParams);
    p.Tipo = TipoParametro();
    p.Valor = ValorVariant(IsPG, prp);
    // When the mask is not "%s", the value is spliced into the mask as text and bound as Text. For
    // example, "abc" with "%%%s%%" becomes "%%abc%%", and then "%abc%" once each %% is collapsed.
    // The integer 42 with "%s%%" gives "42%". A null value skips the mask, so it stays a typed
    // null.
    if (mask != QLatin1String("%s") && !p.Valor.isNull()) {
        const QString texto = FTipo == TCVTString ? p.Valor.toString() : ValorTexto(IsPG, prp, false);
        QString valor = mask;
        valor.replace(QLatin1String("%s"), texto);
        valor.replace(QLatin1String("%%"), QLatin1String("%"));
        p.Valor = Variant(valor);
        p.Tipo = db::FieldType::Text;
    }
    AParams.append(p);
    return QLatin1Char(':') + p.Nome;
}

QString TCampoValor::ListaIn(bool IsPG, const TvxPropriedade& prp, TvxParams* AParams, bool negado) const
{
    const bool inteiros = FTipo == TCVTArrayInteger;
    const qsizetype n = inteiros ? FAsArrayInteger.size() : FAsArrayString.size();
    // An empty list gives a constant instead of "in ()": 1=0 matches no row, and 1=1 for "not in"
    // matches every row.
    if (n == 0)
        return negado ? QStringLiteral("1=1") : QStringLiteral("1=0");
    QString lista;
    if (!AParams) {
        TCampoValor copia(*this);
        // A value of any other kind is rendered through its string list, so ValorTexto takes the
        // array branch.
        if (!inteiros)
            copia.FTipo = TCVTArrayString;
        lista = copia.ValorTexto(IsPG, prp, true);
    } else {
        QStringList nomes;
        // Each item gets its own parameter. With one parameter already present, three ids give
        // "(:p_1, :p_2, :p_3)".
        for (qsizetype i = 0; i < n; ++i) {
            TvxParam p;
            p.Nome = novoNome(*AParams);
            if (inteiros) {
                p.Tipo = db::FieldType::LargeInt;
                p.Valor = Variant(FAsArrayInteger[i]);
            } else {
                p.Tipo = db::FieldType::Text;
                p.Valor = Variant(FAsArrayString[i]);
            }
            AParams->append(p);
            nomes << QLatin1Char(':') + p.Nome;
        }
        lista = QLatin1Char('(') + nomes.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    // Every non-empty result starts with a space, which GetWhere uses to decide whether to put the
    // column in front.
    return (negado ? QStringLiteral(" not in ") : QStringLiteral(" in ")) + lista;
}

// ---- Conditions -----------------------------------------------------------------------------------------------

namespace {

const QString& somenteNumerosPg()
{
    // This is the tail of regexp_replace(column, '[^0-9]*', '', 'g') ilike value: every non-digit
    // is removed from the column before the match.
    static const QString s = QStringLiteral(", '[^0-9]*', '','g') ilike ");
    return s;
}

const QString& somenteNumerosMy()
{
    // The six replace calls opened in montaCondicao are closed here. They strip '.', '-', '/',
    // spaces and parentheses from the column before "like".
    static const QString s = QStringLiteral(", '.', ''), '-', ''), '/', ''), ' ', ''), '(', ''), ')', '') like ");
    return s;
}

QString operadorSimples(TCVWhere w)
{
    switch (w) {
    case twIgual:
        return QStringLiteral(" = ");
    case twDiferente:
        return QStringLiteral(" <> ");
    case twMenor:
        return QStringLiteral(" < ");
    case twMaior:
        return QStringLiteral(" > ");
    case twMenorIgual:
        return QStringLiteral(" <= ");
    case twMaiorIgual:
        return QStringLiteral(" >= ");
    default:
        // Only the six comparison operators reach this function, so the empty result is never
        // used.
        return {};
    }
}

// The condition around the value text V (a literal or a placeholder), identical in both forms.
QString montaCondicao(TCVWhere w, bool IsPG, const QString& C, const QString& V)
{
    switch (w) {
    case twIgual:
    case twDiferente:
    case twMenor:
    case twMaior:
    case twMenorIgual:
    case twMaiorIgual:
        return C + operadorSimples(w) + V;
    case twLikeSemAcento:
        // On PostgreSQL both sides go through remove_acento and ilike; MySQL uses a plain like.
        // The value is not wrapped in %, so it matches only as far as its own wildcards allow.
        if (IsPG)
            return QStringLiteral(" remove_acento(") + C + QStringLiteral(") ilike remove_acento(") + V +
                   QStringLiteral(") ");
        return C + QStringLiteral(" like ") + V;
    case twLikeAll:
    case twLikeEnd:
        return C + (IsPG ? QStringLiteral(" ilike ") : QStringLiteral(" like ")) + V;
    case twLikeAllSemAcento:
        if (IsPG)
            return QStringLiteral(" remove_acento(") + C + QStringLiteral(") ilike remove_acento(") + V +
                   QLatin1Char(')');
        return C + QStringLiteral(" like ") + V;
    case twLikeAllOnlyNumber:
    case twLikeEndOnlyNumber:
        if (IsPG)
            return QStringLiteral("regexp_replace(") + C + somenteNumerosPg() + V;
        return QStringLiteral("replace(replace(replace(replace(replace(replace(") + C + somenteNumerosMy() + V;
    case twNull:
        return C + QStringLiteral(" is null");
    case twNotNull:
        return C + QStringLiteral(" is not null");
    case twIgualSemZeros:
        // Leading zeros are trimmed from both sides, so '000123' matches '123'.
        return QStringLiteral(" trim(leading '0' from ") + C + QStringLiteral(") = trim(leading '0' from ") + V +
               QStringLiteral(") ");
    default:
        // twIn and twNotIn never come here; GetWhere handles them through ListaIn.
        return {};
    }
}

} // namespace

QString TCampoValor::GetWhere(bool IsPG, const TvxPropriedade& prp, bool AliasTable) const
{
    const QString C = prp.ColumnRef(IsPG, AliasTable);
    switch (FTipoWhere) {
    case twIn:
    case twNotIn: {
        const QString lista = ListaIn(IsPG, prp, nullptr, FTipoWhere == twNotIn);
        // A constant 1=0 or 1=1 stands alone; a list that starts with " in " or " not in " gets
        // the column in front of it.
        return lista.startsWith(QLatin1Char(' ')) ? C + lista : lista;
    }
    case twNull:
    case twNotNull:
        return montaCondicao(FTipoWhere, IsPG, C, {});
    case twLikeAll:
    case twLikeAllSemAcento:
    case twLikeAllOnlyNumber:
        return montaCondicao(FTipoWhere, IsPG, C,
                             TextoSQL(QLatin1Char('%') + ValorTexto(IsPG, prp, false) + QLatin1Char('%'), IsPG));
    case twLikeEnd:
    case twLikeEndOnlyNumber:
        return montaCondicao(FTipoWhere, IsPG, C, TextoSQL(ValorTexto(IsPG, prp, false) + QLatin1Char('%'), IsPG));
    default:
        // The comparisons, twLikeSemAcento and twIgualSemZeros use the quoted literal as it is.
        return montaCondicao(FTipoWhere, IsPG, C, ValorTexto(IsPG, prp, true));
    }
}

QString TCampoValor::GetWhere(bool IsPG, const TvxPropriedade& prp, bool AliasTable, TvxParams& AParams) const
{
    const QString C = prp.ColumnRef(IsPG, AliasTable);
    switch (FTipoWhere) {
    case twIn:
    case twNotIn: {
        const QString lista = ListaIn(IsPG, prp, &AParams, FTipoWhere == twNotIn);
        return lista.startsWith(QLatin1Char(' ')) ? C + lista : lista;
    }
    case twNull:
    case twNotNull:
        return montaCondicao(FTipoWhere, IsPG, C, {});
    case twLikeAll:
    case twLikeAllSemAcento:
    case twLikeAllOnlyNumber:
        // The mask gives the parameter %value%, bound as Text; the LikeEnd masks below add % only
        // at the end.
        return montaCondicao(FTipoWhere, IsPG, C, AdicionaParametro(IsPG, prp, AParams, QStringLiteral("%%%s%%")));
    case twLikeEnd:
    case twLikeEndOnlyNumber:
        return montaCondicao(FTipoWhere, IsPG, C, AdicionaParametro(IsPG, prp, AParams, QStringLiteral("%s%%")));
    case twIgual:
    case twDiferente:
    case twMenor:
    case twMaior:
    case twMenorIgual:
    case twMaiorIgual:
    case twLikeSemAcento:
    case twIgualSemZeros:
        return montaCondicao(FTipoWhere, IsPG, C, AdicionaParametro(IsPG, prp, AParams, QStringLiteral("%s")));
    }
    // This is reached only by an operator outside the enum; the caller then gets an empty
    // condition.
    return {};
}

QString TCampoValor::GetSetValues(bool IsPG, const TvxPropriedade& prp, bool AliasTable) const
{
    // A null value gives "column = null", which clears the column in an UPDATE.
    return prp.ColumnRef(IsPG, AliasTable) + QStringLiteral(" = ") + ValorTexto(IsPG, prp, true);
}

QString TCampoValor::GetSetValues(bool IsPG, const TvxPropriedade& prp, bool AliasTable, TvxParams& AParams) const
{
    return prp.ColumnRef(IsPG, AliasTable) + QStringLiteral(" = ") +
           AdicionaParametro(IsPG, prp, AParams, QStringLiteral("%s"));
}

// ---- Factories ------------------------------------------------------------------------------------------------

TCampoValor NovoCampoValor(const QString& aNome, const QString& aValor, TCVWhere aTipoWhere)
{
    TCampoValor c(aNome, TCVTString, aTipoWhere);
    c.SetAsString(aValor);
    return c;
}

TCampoValor NovoCampoValor(const QString& aNome, const char* aValor, TCVWhere aTipoWhere)
{
    // Without this overload a string literal would pick the bool factory, because the standard
    // conversion to bool beats the user-defined one to QString.
    return NovoCampoValor(aNome, QString::fromUtf8(aValor), aTipoWhere);
}

TCampoValor NovoCampoValor(const QString& aNome, qint32 aValor, TCVWhere aTipoWhere)
{
    // An int argument matches here exactly, instead of being ambiguous between qint64, double and
    // bool.
    return NovoCampoValor(aNome, qint64(aValor), aTipoWhere);
}

TCampoValor NovoCampoValor(const QString& aNome, qint64 aValor, TCVWhere aTipoWhere)
{
    TCampoValor c(aNome, TCVTInteger, aTipoWhere);
    c.SetAsInteger(aValor);
    return c;
}

TCampoValor NovoCampoValor(const QString& aNome, double aValor, TCVWhere aTipoWhere)
{
    TCampoValor c(aNome, TCVTFloat, aTipoWhere);
    c.SetAsFloat(aValor);
    return c;
}

TCampoValor NovoCampoValor(const QString& aNome, TData aValor, TCVWhere aTipoWhere)
{
    TCampoValor c(aNome, TCVTDate, aTipoWhere);
    c.SetAsDate(aValor);
    return c;
}

TCampoValor NovoCampoValor(const QString& aNome, TDataHora aValor, TCVWhere aTipoWhere)
{
    TCampoValor c(aNome, TCVTDateTime, aTipoWhere);
    c.SetAsDateTime(aValor);
    return c;
}

TCampoValor NovoCampoValor(const QString& aNome, bool aValor, TCVWhere aTipoWhere)
{
    TCampoValor c(aNome, TCVTBoolean, aTipoWhere);
    c.SetAsBoolean(aValor);
    return c;
}

TCampoValor NovoCampoValor(const QString& aNome, const QList<qint32>& aValor, TCVWhere aTipoWhere)
{
    QList<qint64> v;
    v.reserve(aValor.size());
    // Each item is widened to 64 bits so that both list kinds share the TCVTArrayInteger path.
    for (qint32 n : aValor)
        v << n;
    return NovoCampoValor(aNome, v, aTipoWhere);
}

TCampoValor NovoCampoValor(const QString& aNome, const QList<qint64>& aValor, TCVWhere aTipoWhere)
{
    TCampoValor c(aNome, TCVTArrayInteger, aTipoWhere);
    c.SetAsArrayInteger(aValor);
    return c;
}

TCampoValor NovoCampoValor(const QString& aNome, const QStringList& aValor, TCVWhere aTipoWhere)
{
    TCampoValor c(aNome, TCVTArrayString, aTipoWhere);
    c.SetAsArrayString(aValor);
    return c;
}

TCampoValor NovoCampoValorNulo(const QString& aNome)
{
    // The value is never read for twNull, and in the parameter form no parameter is added.
    return TCampoValor(aNome, TCVTNull, twNull);
}
TCampoValor NovoCampoValorNaoNulo(const QString& aNome)
{
    return TCampoValor(aNome, TCVTNull, twNotNull);
}
