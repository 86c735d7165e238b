// Application-wide settings made once in main(): name and version (the window caption shows the version), Qt's
// own texts (print and file dialogs, standard buttons) in Brazilian Portuguese, and who answers the questions
// asked before a print.
#pragma once

#include <functional>

class QCoreApplication;
class QString;

// Called before the application object exists: the dates Qt's own dialogs show (the file dialog's
// "Data de modificação") follow the system's time format, which Qt reads once, from the environment.
void PrepararLocalidade();
// Called before the application object exists: without XDG_RUNTIME_DIR (a root shell, su, a session without a
// login manager) Qt warned on the terminal at every start; it is set to a private folder of this user's,
// <temp>/runtime-<uid> (mode 0700), as Qt itself would pick. A folder there that is not this user's own is not
// used (Qt then says so).
void PrepararPastaDeExecucao();
// Also installs PerguntarAntesDeImprimir as the program's question before a label a person may still print,
// AvisarEnvioEtiqueta as its notice while a label is sent, and AvisarEtiquetasNaFila as what a print that left
// its labels in a paused queue says.
void ConfigurarAplicacao(QCoreApplication& app);
// "Sim" / "Não" on the window's thread (Escape and the close box answer no); no on any other thread.
bool PerguntarAntesDeImprimir(const QString& pergunta);
// On the window's thread: a small window "Enviando a etiqueta para "<impressora>"…" over the active window and
// a wait cursor, painted at once (with whatever dialog closed before it gone from the screen); returns what takes
// them away. Nothing on any other thread.
std::function<void()> AvisarEnvioEtiqueta(const QString& impressora);
// On the window's thread: `texto` (the labels wait in a paused queue, why and what to do) in a warning box;
// nothing on any other thread.
void AvisarEtiquetasNaFila(const QString& texto);
// Installs Qt's pt_BR translation (Debian's qt6-translations-l10n); false when it is not installed, and the
// dialogs of Qt stay in English.
bool CarregarTraducaoQt(QCoreApplication& app);
