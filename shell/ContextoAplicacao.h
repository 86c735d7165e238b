// What the whole program shares while it runs: the reading of arquivo.ini, the main connection
// `ZConnection1` and the settings row `tabimprimeetiqueta`. The main window reaches them here; label forms
// reach them through the main window or through `Contexto`.
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Table.h"
#include "shell/ArquivoIni.h"

#include <QObject>
#include <QString>

class ContextoAplicacao : public QObject {
    Q_OBJECT
public:
    // The first context created becomes `Contexto` (until it is destroyed).
    explicit ContextoAplicacao(QObject* parent = nullptr);
    ~ContextoAplicacao() override;

    // Where arquivo.ini is read and written (beside the executable; tests point it elsewhere).
    QString caminhoArquivoIni = CaminhoArquivoIni();
    // The reading of arquivo.ini made at start.
    ConfiguracaoArquivoIni arquivoIni;

    // Main connection: every query of the main window, the label forms and the framework use it.
    db::Connection ZConnection1;
    // The one-row label settings table `imprimeetiqueta`, open from start to the end of the run.
    db::Table tabimprimeetiqueta;

    // True once ZConnection1 is open and the settings row is loaded; the print buttons wait for it.
    bool conectado() const { return m_conectado; }
    void definirConectado(bool conectado);

Q_SIGNALS:
    void conectadoMudou(bool conectado);

private:
    bool m_conectado = false;
};

extern ContextoAplicacao* Contexto;
