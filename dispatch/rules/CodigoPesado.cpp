#include "dispatch/rules/CodigoPesado.h"

#include "dispatch/rules/Nutricao.h"

#include <QRegularExpression>

bool PesoDigitadoValido(const QString& peso)
{
    static const QRegularExpression formato(QStringLiteral("^[0-9]+(,[0-9]+)?$"));
    // A weight of 0 is no weight, as on every food label; here it would sell as nothing.
    return formato.match(peso).hasMatch() && !nutricao::PesoInformado(peso).isEmpty();
}

CodigoPesado MontarCodigoPesado(qint64 codproduto, const QString& peso)
{
    CodigoPesado c;
    const QString codigo = QString::number(codproduto);
    // "9" then zeros up to seven characters with the code; a longer code has no room for the prefix.
    if (codigo.size() <= 6)
        c.prefixo = QStringLiteral("9") + QString(6 - codigo.size(), u'0');
    c.pesoSemVirgula = QString(peso).remove(u',');
    if (c.pesoSemVirgula.size() < 6)
        c.pesoSemVirgula.prepend(QString(6 - c.pesoSemVirgula.size(), u'0'));
    c.codigo = c.prefixo + codigo + c.pesoSemVirgula;
    return c;
}
