// The stock run's window: what the run says (its count, what it waits for), a bar in labels, and the ways to
// stop it. "Cancelar", its close box and Escape cancel the run; so does the main window's close box, once the
// user said so, and the main window is to close after the closing message. While it is up nothing typed or
// clicked in the main window moves the lists the run reads: the window takes that input itself rather than by
// blocking the main window, whose close box the window system would then not deliver.
// In preview mode each product's preview is modal: between two products the window comes up, "Próximo" (also
// Enter) opens the next one, "Cancelar" (also Escape or its close box) ends the run.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QEventLoop;
class QLabel;
class QProgressBar;
class QPushButton;

class JanelaEstoque : public QObject {
public:
    // A run of `etiquetas` labels over the main window `principal`. In preview mode (`previas`) it shows only
    // between two previews.
    JanelaEstoque(QWidget& principal, qint64 etiquetas, bool previas, const QString& texto);
    ~JanelaEstoque() override;
    JanelaEstoque(const JanelaEstoque&) = delete;
    JanelaEstoque& operator=(const JanelaEstoque&) = delete;

    // Shows `texto` (the count) and lets the windows paint and answer, a few times a second at most (at every
    // job it would double the time a fast printer waits for a thousand labels). False once the run was
    // cancelled.
    bool atualizar(const std::function<QString()>& texto);
    // Shows `texto` and waits `ms`, the windows answering meanwhile; a cancel ends the wait at once. False once
    // the run was cancelled.
    bool esperar(const QString& texto, int ms);
    // Between two previews: shows `texto` and waits for "Próximo" or a cancel. False when the run was cancelled.
    bool entrePrevias(const QString& texto);
    // The labels the run is through with.
    void moverBarra(qint64 feitas);
    // The run is over: the window goes, and the main window is the user's again.
    void fechar();

    bool cancelada() const { return m_cancelada; }
    // The main window's close box ended the run: it closes once the run said its count.
    bool fecharPrincipal() const { return m_fecharPrincipal; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    class Dialogo;

    void cancelar();
    bool perguntarSaida();
    void mostrar(const QString& texto);

    static constexpr qint64 IntervaloAtualizacaoMs = 25;

    QWidget& m_principal;
    std::unique_ptr<Dialogo> m_dialogo;
    QLabel* m_texto = nullptr;
    QProgressBar* m_barra = nullptr;
    QPushButton* m_proximo = nullptr;
    QElapsedTimer m_relogio;
    QEventLoop* m_espera = nullptr;
    bool m_cancelada = false;
    bool m_fecharPrincipal = false;
    bool m_perguntandoSaida = false;
    bool m_fechada = false;
};
