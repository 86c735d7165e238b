// What the windowed and the full-screen alert share: the answer, the closing key, the buttons by type, the
// key preview (Ctrl+C copies, Alt+F4 does nothing, ESC closes) and the clicks that close a press-ESC alert.
#pragma once

#include "controls/FuncoesUteis.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TFAlertaBase : public QDialog {
    Q_OBJECT
public:
    // The answer: false when shown, true only through the first button.
    bool Resposta = false;
    // "esc" or "f1", set when shown.
    QString Tecla;
    TTipoAlerta TipoAlerta = TTipoAlerta::TAConfirmaCancela;

    QFrame* Panel2 = nullptr;
    QLabel* texto = nullptr;
    QLabel* Label2 = nullptr;
    QWidget* GridPanel1 = nullptr;
    QPushButton* BtnConfirmar = nullptr;
    QPushButton* BtnCancelar = nullptr;

    // Buttons and captions by type, the text as given (never trimmed), and the type.
    void Preparar(const QString& Texto, TTipoAlerta Tipo, const QString& Botao1, const QString& Botao2);

public slots:
    void FormShow();
    void BtnConfirmarClick();
    void BtnCancelarClick();
    void textoClick();
    void Panel2Click();
    void Label2Click();

protected:
    explicit TFAlertaBase(QWidget* parent);
    // Called by the subclass once its form description has been set up.
    void Ligar(QFrame* panel2, QLabel* texto_, QLabel* label2, QWidget* gridPanel1, QPushButton* btnConfirmar,
               QPushButton* btnCancelar);
    // Hint line of the self-service mode, which differs between the two windows.
    virtual QString TextoToque() const = 0;
    // The full-screen window switches its closing timer here.
    virtual void AntesDeMostrar() {}
    virtual void DepoisDeMostrarAutoAtendimento() {}

    void Fechar();
    // True when the key was handled and must not reach the focused control.
    bool FormKeyDown(QKeyEvent* event);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void CliqueFecha();
    bool m_fechando = false;
};
