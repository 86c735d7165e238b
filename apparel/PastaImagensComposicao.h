// Where the care-symbol pictures of the composition tags live: arquivo.ini's [Etiqueta]
// PastaImagensComposicao, a relative folder taken beside the executable; by default IMAGENS/ETIQUETA there.
#pragma once

#include <QString>

QString PastaImagensComposicao();
// Tests and tools point the folder elsewhere; an empty text goes back to arquivo.ini.
void DefinirPastaImagensComposicao(const QString& pasta);
// The full path of a picture named by the tag rules, found in the folder in any letter case (the installed
// set may come from a system that ignored case). A name not found keeps its own spelling, so the load
// error names it.
QString CaminhoImagemComposicao(const QString& nome);
