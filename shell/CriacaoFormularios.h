// The forms and data modules created at start, in the order the program was designed with: the main window
// first, the framework's data module last. Each entry creates its form into its global variable; entries of
// forms not built yet have no creator and are skipped.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

struct CriacaoFormulario {
    int posicao;        // 1..60
    const char* classe; // class name ("TFConfiguracao")
    // Creates the form into its global variable; `principal` is the main window (null for the main window
    // itself). Null while the form does not exist in the program yet.
    void (*criar)(QWidget* principal);
};

// The sixty creations, in order.
const std::vector<CriacaoFormulario>& OrdemCriacaoFormularios();

// Where the main window is created (position 1). Until the real main window is registered the program
// shows a provisional one that runs the start-up and opens the settings form.
using CriadorJanelaPrincipal = std::function<QWidget*()>;
void DefinirCriadorJanelaPrincipal(CriadorJanelaPrincipal criador);

// Creates the main window and then every other form of the table, hidden. Returns the main window.
// A form whose creation fails is logged and skipped; the program goes on without it.
QWidget* CriarFormularios();
// Frees what CriarFormularios created (the main window and the forms it owns), in reverse order.
void DestruirFormularios();
