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

int DigitosProdutoCodigo(FormatoCodigoPesado formato)
{
    return formato == FormatoCodigoPesado::Etiqueta4x4 ? 6 : 7;
}

std::optional<CodigoPesado> MontarCodigoPesado(FormatoCodigoPesado formato, qint64 codproduto,
                                               const QString& campoPeso)
{
    const QString codigo = QString::number(codproduto);
    const int digitos = DigitosProdutoCodigo(formato);
    if (codproduto <= 0 || codigo.size() > digitos)
        return std::nullopt;
    CodigoPesado c;
    c.prefixo = (formato == FormatoCodigoPesado::Etiqueta4x4 ? QStringLiteral("9") : QString()) +
                QString(digitos - codigo.size(), u'0');
    c.campoPeso = campoPeso;
    c.codigo = c.prefixo + codigo + campoPeso;
    return c;
}

QString MotivoCodigoPesadoRecusado(FormatoCodigoPesado formato, qint64 codproduto)
{
    const int digitos = DigitosProdutoCodigo(formato);
    return QStringLiteral("O código do produto %1 não cabe no código de barras de peso desta etiqueta, que leva "
                          "códigos de produto de 1 a %2 (até %3 dígitos). Nada foi impresso.")
        .arg(codproduto)
        .arg(QString(digitos, u'9'))
        .arg(digitos);
}
