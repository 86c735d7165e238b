/*
 * A fixed-size, non-modal notice dialog that centres itself on its screen each time it is shown.
 */
#include "shell/TFAvisoEtiquetaMobile.h"

#include "ui_TFAvisoEtiquetaMobile.h"

#include <QGuiApplication>
#include <QScreen>

TFAvisoEtiquetaMobile* FAvisoEtiquetaMobile = nullptr;

TFAvisoEtiquetaMobile::TFAvisoEtiquetaMobile(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ui(new Ui::TFAvisoEtiquetaMobile)
{
    m_ui->setupUi(this);
    Panel1 = m_ui->Panel1;
    // The caption is 15 pixels high whatever the screen's resolution.
    QFont fonte = Panel1->font();
    fonte.setPixelSize(15);
    Panel1->setFont(fonte);
    setFixedSize(300, 137);
    setModal(false);
}

TFAvisoEtiquetaMobile::~TFAvisoEtiquetaMobile() = default;

void TFAvisoEtiquetaMobile::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // screen() can be null before the window is placed; on a 1920×1040 available area at the
    // origin, the 300×137 box moves to (810, 451).
    const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
    if (tela)
        move(tela->availableGeometry().center() - rect().center());
}
