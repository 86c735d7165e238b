#include "dispatch/rules/CodigoPesado.h"

#include <QRegularExpression>

std::optional<QString> CampoPesoCodigo(const QString& peso, int casas)
{
    static const QRegularExpression formato(QStringLiteral("^([0-9]+)(?:,([0-9]+))?$"));
    const QRegularExpressionMatch m = formato.match(peso);
    if (!m.hasMatch())
        return std::nullopt;
    QString decimais = m.captured(2);
    // Zeros past the field's places say nothing ("1,500" is 1,50); any other digit there would be lost.
    while (decimais.size() > casas && decimais.endsWith(u'0'))
        decimais.chop(1);
    if (decimais.size() > casas)
        return std::nullopt;
    QString digitos = m.captured(1) + decimais.leftJustified(casas, u'0');
    const qsizetype primeiro = digitos.indexOf(QRegularExpression(QStringLiteral("[1-9]")));
    if (primeiro < 0)
        return std::nullopt; // a weight of 0 would sell nothing
    digitos = digitos.mid(primeiro);
    if (digitos.size() > DigitosPesoCodigo)
        return std::nullopt;
    return digitos.rightJustified(DigitosPesoCodigo, u'0');
}

int CasasDecimaisDoExemplo(const QString& exemplo)
{
    const qsizetype virgula = exemplo.indexOf(u',');
    return virgula < 0 ? 0 : int(exemplo.size() - virgula - 1);
}

QString PesoMaximoCodigo(int casas)
{
    const QString noves(DigitosPesoCodigo - casas, u'9');
    return casas > 0 ? noves + u',' + QString(casas, u'9') : noves;
}

CodigoPesado MontarCodigoPesado(qint64 codproduto, const QString& campoPeso)
{
    CodigoPesado c;
    const QString codigo = QString::number(codproduto);
    // "9" then zeros up to seven characters with the code; a longer code has no room for the prefix.
    if (codigo.size() <= 6)
        c.prefixo = QStringLiteral("9") + QString(6 - codigo.size(), u'0');
    c.campoPeso = campoPeso;
    c.codigo = c.prefixo + codigo + campoPeso;
    return c;
}

QString MontarCodigoPesadoEtiqueta6x4(qint64 codproduto, const QString& campoPeso)
{
    const QString codigo = QString::number(codproduto);
    const QString zeros = codigo.size() < 7 ? QString(7 - codigo.size(), u'0') : QString();
    return codigo + zeros + campoPeso;
}
