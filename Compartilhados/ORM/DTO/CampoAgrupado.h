// One column of a grouped select, optionally aggregated, described by property name.
#pragma once

#include <QList>
#include <QString>

enum TCAType { TCATNenhum, TCATMin, TCATMax, TCATSum };

class TCampoAgrupado {
public:
    // The name is kept lower-cased.
    TCampoAgrupado(const QString& aNome, TCAType aTipo) : FNome(aNome.toLower()), FTipo(aTipo) {}
    const QString& Nome() const { return FNome; }
    TCAType Tipo() const { return FTipo; }
    void SetNome(const QString& v) { FNome = v; }
    void SetTipo(TCAType v) { FTipo = v; }

private:
    QString FNome;
    TCAType FTipo;
};

using TCamposAgrupados = QList<TCampoAgrupado>;
