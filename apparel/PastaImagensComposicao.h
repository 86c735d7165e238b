// Where the care-symbol pictures of the composition tags live: arquivo.ini's [Etiqueta]
// PastaImagensComposicao, a relative folder taken beside the executable; by default IMAGENS/ETIQUETA there.
#pragma once

#include <QString>

namespace report {
class LayoutObject;
}

QString PastaImagensComposicao();
// Tests and tools point the folder elsewhere; an empty text goes back to arquivo.ini.
void DefinirPastaImagensComposicao(const QString& pasta);
// The full path of a picture named by the tag rules, found in the folder in any letter case (the installed
// set may come from a system that ignored case). A name not found keeps its own spelling, so the load
// error names it.
QString CaminhoImagemComposicao(const QString& nome);
// Loads a care picture named by CaminhoImagemComposicao into a tag's picture object (an empty path: none). One
// missing from the folder throws report::Error saying which folder was searched and where another one is set.
void CarregarImagemComposicao(report::LayoutObject& objeto, const QString& caminho);
// What a shop reads when a care picture is not in the folder.
QString MensagemImagemComposicaoAusente(const QString& nome);
