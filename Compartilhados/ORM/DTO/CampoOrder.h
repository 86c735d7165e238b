// One column of an ORDER BY, described by property name; a raw one is written as given (a plain identifier
// only: anything else is refused when the order list is built).
#pragma once

#include <QList>
#include <QString>

enum TCOType { tcoCrescente, tcoDecrescente };

class TCampoOrder {
public:
    // The name is kept lower-cased; the column is written with its table alias, not raw.
    TCampoOrder(const QString& aNome, TCOType aTipo) : FNome(aNome.toLower()), FTipo(aTipo) {}

    const QString& Nome() const { return FNome; }
    TCOType Tipo() const { return FTipo; }
    bool AdicionaAlias() const { return FAdicionaAlias; }
    bool Raw() const { return FRaw; }
    void SetNome(const QString& v) { FNome = v; }
    void SetTipo(TCOType v) { FTipo = v; }
    void SetAdicionaAlias(bool v) { FAdicionaAlias = v; }
    void SetRaw(bool v) { FRaw = v; }

private:
    QString FNome;
    TCOType FTipo;
    bool FAdicionaAlias = true;
    bool FRaw = false;
};

using TCamposOrder = QList<TCampoOrder>;

inline TCampoOrder NovoCampoOrder(const QString& aNome, TCOType aTipo, bool adicionaAlias)
{
    TCampoOrder c(aNome, aTipo);
    c.SetAdicionaAlias(adicionaAlias);
    return c;
}
