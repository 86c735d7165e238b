/*
 * Shows a frameless, fixed-size window whose progress bar carries the status text inside it, for
 * the database update (aguardandoOutraEstacao, iniciar, etapa, terminar) and for a download
 * (iniciarDownload, progressoDownload, terminarDownload). The three starting calls go through
 * mostrar, which centres and shows the window only when it is hidden. The update's two starting
 * calls then pump pending events so the window can paint before control returns to the caller.
 */
#include "shell/TFStatusAtualizacao.h"

#include "ui_TFStatusAtualizacao.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <limits>

TFStatusAtualizacao* FStatusAtualizacao = nullptr;

TFStatusAtualizacao::TFStatusAtualizacao(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::TFStatusAtualizacao>())
{
    m_ui->setupUi(this);
    setFixedSize(593, 226);
    const QPalette realce = palette();
    m_ui->Label1->setStyleSheet(QStringLiteral("color: %1;").arg(realce.color(QPalette::Highlight).name()));
    m_ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(96, 96));

    // The status text lies inside the progress bar, filling it.
    LbStatus = new QLabel(QStringLiteral("..."), m_ui->ProgressBar1);
    LbStatus->setObjectName(QStringLiteral("LbStatus"));
    LbStatus->setAlignment(Qt::AlignCenter);
    QFont negrito = LbStatus->font();
    negrito.setBold(true);
    LbStatus->setFont(negrito);
    // A zero-margin layout stretches the label over the whole bar, so the text sits centred on it.
    auto* dentro = new QHBoxLayout(m_ui->ProgressBar1);
    dentro->setContentsMargins(0, 0, 0, 0);
    dentro->addWidget(LbStatus);
}

TFStatusAtualizacao::~TFStatusAtualizacao() = default;

void TFStatusAtualizacao::mostrar()
{
    // An already visible window keeps its position; later starts only change text and range.
    if (isVisible())
        return;
    // No primary screen skips centring. The centre is the available area's centre minus the
    // window's own: a 1920x1040 area gives (960,520)-(296,112) = (664,408).
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    show();
    raise();
}

void TFStatusAtualizacao::aguardandoOutraEstacao()
{
    mostrar();
    LbStatus->setText(QStringLiteral("Aguardando outra estação concluir a atualização do banco de dados"));
    // A 0..0 range puts QProgressBar in its busy state, since the wait has no known length.
    m_ui->ProgressBar1->setRange(0, 0);
    processarEventos();
}

void TFStatusAtualizacao::iniciar(int maximo)
{
    mostrar();
    LbStatus->setText(QStringLiteral("Atualizando Banco de Dados"));
    m_ui->ProgressBar1->setRange(0, maximo);
    m_ui->ProgressBar1->setValue(0);
    processarEventos();
}

void TFStatusAtualizacao::etapa(int indice, int ultimo)
{
    LbStatus->setText(QStringLiteral("Atualizando Banco de Dados Etapa : %1 De : %2").arg(indice).arg(ultimo));
    m_ui->ProgressBar1->setValue(indice);
}

void TFStatusAtualizacao::terminar()
{
    hide();
}

void TFStatusAtualizacao::processarEventos()
{
    // Clicks and keys stay queued, so no user action runs in the middle of the update.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFStatusAtualizacao::iniciarDownload(qint64 total)
{
    mostrar();
    // The bar counts bytes; a size not known shows it busy.
    m_ui->ProgressBar1->setRange(0, int(std::clamp<qint64>(total, 0, std::numeric_limits<int>::max())));
    m_ui->ProgressBar1->setValue(0);
}

void TFStatusAtualizacao::progressoDownload(qint64 baixados, const QString& status)
{
    const int maximo = m_ui->ProgressBar1->maximum();
    // A maximum of 0 is the busy state from an unknown size; there only the text changes.
    if (maximo > 0)
        m_ui->ProgressBar1->setValue(int(std::clamp<qint64>(baixados, 0, maximo)));
    LbStatus->setText(status);
}

void TFStatusAtualizacao::terminarDownload(const QString& status)
{
    LbStatus->setText(status);
    hide();
}
