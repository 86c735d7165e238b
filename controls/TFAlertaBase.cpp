/*
 * Holds what both alert windows share. A subclass builds its widgets and calls Ligar, which stores
 * them, wires the two buttons and makes the dialog the event filter of itself and its children.
 * Preparar then sets the buttons, captions and text by alert type before the dialog is shown. Each
 * show runs FormShow, which resets the answer, focuses a button and picks the closing key and hint
 * line. Key presses, shortcut overrides and left-button releases pass through eventFilter, and
 * each closing path here ends in Fechar, the only time closeEvent lets a close through.
 */
#include "controls/TFAlertaBase.h"

#include "platform/vcl/Application.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

TFAlertaBase::TFAlertaBase(QWidget* parent) : QDialog(parent)
{
    // Frameless, so the window offers no title-bar close button.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The dialog outlives its closing, so one instance can be prepared and shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void TFAlertaBase::Ligar(QFrame* panel2, QLabel* texto_, QLabel* label2, QWidget* gridPanel1,
                         QPushButton* btnConfirmar, QPushButton* btnCancelar)
{
    Panel2 = panel2;
    texto = texto_;
    Label2 = label2;
    GridPanel1 = gridPanel1;
    BtnConfirmar = btnConfirmar;
    BtnCancelar = btnCancelar;
    // Enter acts on the focused button, never on a default one.
    BtnConfirmar->setAutoDefault(true);
    BtnCancelar->setAutoDefault(true);
    BtnConfirmar->setDefault(false);
    BtnCancelar->setDefault(false);
    vcl::connect(BtnConfirmar, &QPushButton::clicked, this, &TFAlertaBase::BtnConfirmarClick);
    vcl::connect(BtnCancelar, &QPushButton::clicked, this, &TFAlertaBase::BtnCancelarClick);
    // The form sees every key first, as the original's key preview did, and the labels report clicks.
    installEventFilter(this);
    // Only the children that exist when Ligar runs are watched; a widget added later gets no
    // filter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void TFAlertaBase::Preparar(const QString& Texto, TTipoAlerta Tipo, const QString& Botao1, const QString& Botao2)
{
    // Hidden first, so the press-ESC type, which never turns it back on, leaves the button row
    // hidden.
    GridPanel1->setVisible(false);
    switch (Tipo) {
    case TTipoAlerta::TAConfirmaCancela:
    case TTipoAlerta::TASimNao:
    case TTipoAlerta::TANaoSim:
    case TTipoAlerta::TAPersonalizado:
        GridPanel1->setVisible(true);
        BtnConfirmar->setVisible(true);
        BtnCancelar->setVisible(true);
        // With buttons shown, the answer comes from a button, so the hint line is hidden.
        Label2->setVisible(false);
        if (Tipo == TTipoAlerta::TAConfirmaCancela) {
            BtnConfirmar->setText(QStringLiteral("Confirmar"));
            BtnCancelar->setText(QStringLiteral("Cancelar"));
        } else if (Tipo == TTipoAlerta::TAPersonalizado) {
            BtnConfirmar->setText(Botao1);
            BtnCancelar->setText(Botao2);
        } else {
            // TASimNao and TANaoSim get the same captions; they differ only in which button
            // FormShow focuses.
            BtnConfirmar->setText(QStringLiteral("Sim"));
            BtnCancelar->setText(QStringLiteral("Não"));
        }
        break;
    case TTipoAlerta::TAPressioneESC:
        BtnConfirmar->setVisible(false);
        BtnCancelar->setVisible(false);
        // No buttons: only the closing key or a click on the text, panel or hint closes this type
        // (see CliqueFecha).
        Label2->setVisible(true);
        break;
    }
    texto->setText(Texto);
    // Stored for FormShow's choice of focus and for CliqueFecha's check of the type.
    TipoAlerta = Tipo;
}

void TFAlertaBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs after the base show, so the window exists when FormShow raises and activates it.
    FormShow();
}

void TFAlertaBase::FormShow()
{
    AntesDeMostrar();
    raise();
    activateWindow();
    // Resets an answer left over from an earlier showing of the same instance.
    Resposta = false;
    // isVisibleTo checks visibility relative to the dialog, which works while the show is still in
    // progress; for a press-ESC alert no button gets the focus.
    if (BtnConfirmar->isVisibleTo(this)) {
        // For TANaoSim the second button ("Não") gets the focus, so Enter on the auto-default
        // focused button answers no.
        if (TipoAlerta == TTipoAlerta::TANaoSim)
            BtnCancelar->setFocus(Qt::OtherFocusReason);
        else
            BtnConfirmar->setFocus(Qt::OtherFocusReason);
    }
    raise();
    // Tecla decides both the hint text below and which key FormKeyDown treats as the closing key.
    Tecla = UsarTeclaEsc() ? QStringLiteral("esc") : QStringLiteral("f1");
    if (ModoAutoAtendimento()) {
        DepoisDeMostrarAutoAtendimento();
        // The hint is set on every show, even when Preparar hid the label.
        Label2->setText(TextoToque());
    } else if (Tecla == QLatin1String("esc")) {
        Label2->setText(QStringLiteral("Pressione ESC ou Click Aqui Para Continuar"));
    } else {
        Label2->setText(QStringLiteral("Pressione F1 ou Click Aqui Para Continuar"));
    }
}

bool TFAlertaBase::FormKeyDown(QKeyEvent* event)
{
    const auto mods = event->modifiers();
    if ((mods & Qt::ControlModifier) && event->key() == Qt::Key_C) {
        // The text as shown, blank lines and all, so it can be pasted into a support request.
        QGuiApplication::clipboard()->setText(texto->text());
        return true;
    }
    // Swallowed here; closeEvent would refuse the close as well.
    if ((mods & Qt::AltModifier) && event->key() == Qt::Key_F4)
        return true;
    // Only one of the two keys closes: with Tecla "f1", ESC falls through and returns false, and
    // reject does nothing with it.
    const int fecha = Tecla == QLatin1String("esc") ? Qt::Key_Escape : Qt::Key_F1;
    if (event->key() == fecha) {
        // Resposta is still false from FormShow, so the closing key ends the dialog as Rejected.
        Fechar();
        return true;
    }
    return false;
}

bool TFAlertaBase::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Only at the first receiver, so a key that climbs to the parents is handled once.
        QWidget* primeiro = focusWidget() ? focusWidget() : this;
        if (watched == primeiro)
            return FormKeyDown(static_cast<QKeyEvent*>(event));
        break;
    }
    case QEvent::ShortcutOverride: {
        // Keep Ctrl+C and the closing key away from any shortcut of the application.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_F1 ||
            ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_C))
            event->accept();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // Clicks on the text, the panel and the hint are consumed; CliqueFecha closes only a
        // press-ESC alert.
        if (watched == texto) {
            textoClick();
            return true;
        }
        if (watched == Panel2) {
            Panel2Click();
            return true;
        }
        if (watched == Label2) {
            Label2Click();
            return true;
        }
        break;
    }
    default:
        break;
    }
    // Anything not handled above goes on to QDialog's own filtering.
    return QDialog::eventFilter(watched, event);
}

void TFAlertaBase::BtnConfirmarClick()
{
    // Set before Fechar, so done gets Accepted.
    Resposta = true;
    Fechar();
}

void TFAlertaBase::BtnCancelarClick()
{
    Resposta = false;
    Fechar();
}

void TFAlertaBase::CliqueFecha()
{
    // With buttons shown, a click elsewhere must not close the alert; the answer comes from a
    // button.
    if (TipoAlerta != TTipoAlerta::TAPressioneESC)
        return;
    Resposta = false;
    Fechar();
}

void TFAlertaBase::textoClick() { CliqueFecha(); }
void TFAlertaBase::Panel2Click() { CliqueFecha(); }
void TFAlertaBase::Label2Click() { CliqueFecha(); }

void TFAlertaBase::Fechar()
{
    // closeEvent accepts a close only while this flag is set, i.e. during the done call below.
    m_fechando = true;
    done(Resposta ? QDialog::Accepted : QDialog::Rejected);
    m_fechando = false;
}

void TFAlertaBase::closeEvent(QCloseEvent* event)
{
    // Only the alert's own ways close it; the window manager's close (Alt+F4) is refused.
    if (m_fechando)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TFAlertaBase::reject()
{
    // QDialog rejects on ESC by itself; the closing key is ours to decide (ESC or F1).
}
