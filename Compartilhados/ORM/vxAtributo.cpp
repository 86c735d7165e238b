/*
 * Builds field descriptors: Campo copies the first alias into an empty second one, and FormatField
 * takes size bounds from a list and derives a numeric mask.
 */
#include "Compartilhados/ORM/vxAtributo.h"

#include "Compartilhados/ORM/vxErro.h"

Campo::Campo(const QString& aNamePg, const QString& aNameMY, const QString& aAliasPg, const QString& aAliasMy,
             const QString& aJsonName)
    : FNamePg(aNamePg), FNameMy(aNameMY), FAliasPg(aAliasPg), FAliasMy(aAliasMy), FJsonName(aJsonName)
{
    if (!FAliasPg.isEmpty() && FAliasMy.isEmpty())
        FAliasMy = FAliasPg;
}

FormatField::FormatField(std::initializer_list<int> aRange)
{
    if (aRange.size() == 0)
        throw EvxErro(QStringLiteral("FormatField precisa de ao menos um tamanho"));
    // Only the first and last entries count: {3, 5, 8} gives 3 to 8.
    FMinSize = *aRange.begin();
    FMaxSize = *(aRange.end() - 1);
}

QString FormatField::GetNumericMask() const
{
    // For size 10 and precision 2 the mask is eight zeros, a dot and two zeros.
    const int inteiros = FMaxSize - FPrecision;
    return QString(qMax(0, inteiros), QLatin1Char('0')) + QLatin1Char('.') +
           QString(qMax(0, FPrecision), QLatin1Char('0'));
}
