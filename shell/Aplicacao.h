// Application-wide settings made once in main(): name and version (the window caption shows the version), and
// Qt's own texts (print and file dialogs, standard buttons) in Brazilian Portuguese.
#pragma once

class QCoreApplication;

// Called before the application object exists: the dates Qt's own dialogs show (the file dialog's
// "Data de modificação") follow the system's time format, which Qt reads once, from the environment.
void PrepararLocalidade();
void ConfigurarAplicacao(QCoreApplication& app);
// Installs Qt's pt_BR translation (Debian's qt6-translations-l10n); false when it is not installed, and the
// dialogs of Qt stay in English.
bool CarregarTraducaoQt(QCoreApplication& app);
