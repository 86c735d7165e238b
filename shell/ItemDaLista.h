// Settings chosen from a fixed list (label models, print modes) read the way the settings form matches them.
#pragma once

#include <QString>
#include <QStringList>

// The item of `lista` a stored or typed setting stands for: the value itself when it is an item, else the item
// it equals apart from letter case (blanks still count); empty when it matches none.
inline QString ItemDaLista(const QStringList& lista, const QString& valor)
{
    if (lista.contains(valor))
        return valor;
    for (const QString& item : lista) {
        if (item.compare(valor, Qt::CaseInsensitive) == 0)
            return item;
    }
    return {};
}
