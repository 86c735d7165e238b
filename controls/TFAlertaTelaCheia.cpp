/*
 * Builds the full-screen alert with large fonts and adds a repeating timer that closes it.
 * AntesDeMostrar stops the timer before every show, and DepoisDeMostrarAutoAtendimento starts it
 * only in self-service mode when the configured reader gives a positive number of seconds. When it
 * fires, it stops itself and closes the alert with the answer false.
 */
#include "controls/TFAlertaTelaCheia.h"

#include "platform/vcl/Application.h"
#include "ui_TFAlertaTelaCheia.h"

#include <QTimer>

TFAlertaTelaCheia* FAlertaTelaCheia = nullptr;

TFAlertaTelaCheia::TFAlertaTelaCheia(QWidget* parent)
    : TFAlertaBase(parent), ui(std::make_unique<Ui::TFAlertaTelaCheia>())
{
    ui->setupUi(this);
    QFont formFont(QStringLiteral("Segoe UI"));
    setFont(formFont);
    QFont grande(QStringLiteral("Segoe UI"));
    grande.setPixelSize(32);
    grande.setBold(true);
    ui->texto->setFont(grande);
    ui->Label2->setFont(grande);
    QFont botoes(QStringLiteral("Segoe UI"));
    botoes.setPixelSize(32);
    ui->BtnConfirmar->setFont(botoes);
    ui->BtnCancelar->setFont(botoes);
    tmFechaAlerta = new QTimer(this);
    tmFechaAlerta->setObjectName(QStringLiteral("tmFechaAlerta"));
    // Never started with this value: the only start sets the interval from the configured time
    // first.
    tmFechaAlerta->setInterval(10000);
    tmFechaAlerta->setSingleShot(false);
    vcl::connect(tmFechaAlerta, &QTimer::timeout, this, &TFAlertaTelaCheia::tmFechaAlertaTimer);
    Ligar(ui->Panel2, ui->texto, ui->Label2, ui->GridPanel1, ui->BtnConfirmar, ui->BtnCancelar);
}

TFAlertaTelaCheia::~TFAlertaTelaCheia() = default;

QString TFAlertaTelaCheia::TextoToque() const
{
    return QStringLiteral("Toque Na Tela Para Continuar.");
}

void TFAlertaTelaCheia::AntesDeMostrar()
{
    tmFechaAlerta->stop();
}

void TFAlertaTelaCheia::DepoisDeMostrarAutoAtendimento()
{
    const auto& leitor = configuracaoAlerta().tempoExibicaoAutoAtendimento;
    // No reader configured: no timer, and the alert waits for the user.
    if (!leitor)
        return;
    try {
        const int segundos = leitor();
        if (segundos > 0) {
            // Seconds to milliseconds: 8 gives 8000. Zero or a negative number leaves the timer
            // stopped.
            tmFechaAlerta->setInterval(segundos * 1000);
            tmFechaAlerta->start();
        }
    } catch (...) {
        // Without the display time the alert simply waits for the user.
    }
}

void TFAlertaTelaCheia::tmFechaAlertaTimer()
{
    // Stopped first because the timer repeats and would fire again on the next show.
    tmFechaAlerta->stop();
    Resposta = false;
    Fechar();
}
