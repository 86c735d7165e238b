// Questions whose buttons carry the caller's captions, and the main window's Yes/No confirmation.
#pragma once

#include <QString>
#include <QStringList>

// Shows `Mensagem` in a modal message dialog captioned `Legenda`, with the icon of the kind word `Titulo`
// ("CONFIRMAÇÃO", "AVISO", "ERRO", "INFORMAÇÃO", any letter case) and `QtdBotoes` buttons (1 to 10) whose
// captions are the first elements of `Botoes`. Returns the position (1 to 10) of the button pressed; Escape or
// the close box answer 4 (the cancel result), which callers take as "print nothing".
int MensagemPersonalizada(const QString& Mensagem, const QString& Titulo, const QString& Legenda, int QtdBotoes,
                          const QStringList& Botoes);

// A Yes/No confirmation titled "Confirmação" with "Sim" and "Não": true only when "Sim" was pressed.
bool ConfirmacaoSimNao(const QString& txtMsg);
