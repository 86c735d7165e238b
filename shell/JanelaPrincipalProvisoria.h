// A provisional main window, shown until the product-search main window takes its place: it runs the
// start-up sequence when first shown and opens the settings form.
#pragma once

#include "shell/Inicializacao.h"

#include <QMainWindow>

class QLabel;
class QPushButton;

class JanelaPrincipalProvisoria : public QMainWindow {
    Q_OBJECT
public:
    explicit JanelaPrincipalProvisoria(QWidget* parent = nullptr);

    const ResultadoInicializacao& resultado() const { return m_resultado; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    bool m_iniciada = false;
    ResultadoInicializacao m_resultado;
    QLabel* m_situacao;
    QPushButton* m_configuracao;
};
