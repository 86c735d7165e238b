/*
 * Builds the windowed alert from its form description and sets the form, message and hint fonts at
 * fixed pixel sizes.
 */
#include "controls/TFAlerta.h"

#include "ui_TFAlerta.h"

TFAlerta* FAlerta = nullptr;

TFAlerta::TFAlerta(QWidget* parent) : TFAlertaBase(parent), ui(std::make_unique<Ui::TFAlerta>())
{
    ui->setupUi(this);
    QFont formFont(QStringLiteral("Tahoma"));
    formFont.setPixelSize(11);
    setFont(formFont);
    QFont fonteTexto(QStringLiteral("MS Reference Sans Serif"));
    fonteTexto.setPixelSize(16);
    fonteTexto.setBold(true);
    ui->texto->setFont(fonteTexto);
    QFont fonteDica(QStringLiteral("MS Sans Serif"));
    fonteDica.setPixelSize(13);
    ui->Label2->setFont(fonteDica);
    // Ligar must come after setupUi, because it stores and wires the widgets that setupUi creates.
    Ligar(ui->Panel2, ui->texto, ui->Label2, ui->GridPanel1, ui->BtnConfirmar, ui->BtnCancelar);
}

TFAlerta::~TFAlerta() = default;

QString TFAlerta::TextoToque() const
{
    return QStringLiteral("Toque Aqui Para Continuar.");
}
