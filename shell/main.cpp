// Entry of the label-printing program: the application object, the shared context, the forms in their
// fixed order (main window first), then the event loop until the main window is closed.
#include "platform/vcl/Application.h"
#include "shell/Aplicacao.h"
#include "shell/ContextoAplicacao.h"
#include "shell/CriacaoFormularios.h"

int main(int argc, char** argv)
{
    PrepararLocalidade();
    PrepararPastaDeExecucao();
    vcl::Application app(argc, argv);
    ConfigurarAplicacao(app);
    ContextoAplicacao contexto;
    int codigo = 1;
    try {
        QWidget* principal = CriarFormularios();
        principal->show();
        codigo = app.exec();
    } catch (...) {
        vcl::handleException();
    }
    DestruirFormularios();
    return codigo;
}
