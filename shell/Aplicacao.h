// Application-wide settings made once in main(): name and version (the window caption shows the version), Qt's
// own texts (print and file dialogs, standard buttons) in Brazilian Portuguese, and who answers the questions
// asked before a print.
#pragma once

class QCoreApplication;
class QString;

// Called before the application object exists: the dates Qt's own dialogs show (the file dialog's
// "Data de modificação") follow the system's time format, which Qt reads once, from the environment.
void PrepararLocalidade();
// Also installs PerguntarAntesDeImprimir as the program's question before a label a person may still print.
void ConfigurarAplicacao(QCoreApplication& app);
// "Sim" / "Não" on the window's thread (Escape and the close box answer no); no on any other thread.
bool PerguntarAntesDeImprimir(const QString& pergunta);
// Installs Qt's pt_BR translation (Debian's qt6-translations-l10n); false when it is not installed, and the
// dialogs of Qt stay in English.
bool CarregarTraducaoQt(QCoreApplication& app);
