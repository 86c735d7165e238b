#include "shell/runs/JanelaEstoque.h"

#include "platform/vcl/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <utility>

namespace {

bool entradaDoUsuario(QEvent::Type tipo)
{
    switch (tipo) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

} // namespace

// Its close box and Escape cancel the run, as "Cancelar" does.
class JanelaEstoque::Dialogo : public QDialog {
public:
    explicit Dialogo(JanelaEstoque& janela) : m_janela(janela) {}
    void reject() override { m_janela.cancelar(); }

private:
    JanelaEstoque& m_janela;
};

JanelaEstoque::JanelaEstoque(QWidget& principal, qint64 etiquetas, bool previas, const QString& texto)
    : m_principal(principal), m_dialogo(std::make_unique<Dialogo>(*this))
{
    m_dialogo->setObjectName(QStringLiteral("ProgressoEstoque"));
    m_dialogo->setWindowTitle(QStringLiteral("Impressão do Estoque"));
    // Modal to no window (it has no parent): it blocks none, and stays above the main window.
    m_dialogo->setWindowFlag(Qt::WindowStaysOnTopHint);
    m_dialogo->setWindowModality(Qt::WindowModal);
    auto* disposicao = new QVBoxLayout(m_dialogo.get());
    m_texto = new QLabel(m_dialogo.get());
    m_texto->setObjectName(QStringLiteral("lblProgresso"));
    // What the server says of a stopped queue runs to a few lines: wrapped at a width a shop's screen takes.
    m_texto->setWordWrap(true);
    const QScreen* tela = m_dialogo->screen();
    const int largura = m_texto->fontMetrics().averageCharWidth() * 64;
    m_texto->setMinimumWidth(tela ? std::min(largura, tela->availableGeometry().width() * 3 / 4) : largura);
    m_barra = new QProgressBar(m_dialogo.get());
    // In labels: a product of a few hundred moves it as its jobs go.
    m_barra->setRange(0, int(std::clamp<qint64>(etiquetas, 1, std::numeric_limits<int>::max())));
    m_barra->setValue(0);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    if (previas) {
        auto* proximo = new QPushButton(QStringLiteral("Próximo"), m_dialogo.get());
        proximo->setObjectName(QStringLiteral("btnProximo"));
        proximo->setDefault(true);
        QObject::connect(proximo, &QPushButton::clicked, m_dialogo.get(), &QDialog::accept);
        botoes->addWidget(proximo);
        m_proximo = proximo;
    }
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), m_dialogo.get());
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    cancelar->setAutoDefault(false);
    QObject::connect(cancelar, &QPushButton::clicked, m_dialogo.get(), &QDialog::reject);
    botoes->addWidget(cancelar);
    disposicao->addWidget(m_texto);
    disposicao->addWidget(m_barra);
    disposicao->addLayout(botoes);
    mostrar(texto);
    qApp->installEventFilter(this);
    // In preview mode the previews show the run; the window comes up between them.
    if (!previas)
        m_dialogo->show();
}

JanelaEstoque::~JanelaEstoque()
{
    fechar();
}

bool JanelaEstoque::atualizar(const std::function<QString()>& texto)
{
    if (!m_cancelada && (!m_relogio.isValid() || m_relogio.hasExpired(IntervaloAtualizacaoMs))) {
        mostrar(texto());
        QCoreApplication::processEvents();
        m_relogio.start();
    }
    return !m_cancelada;
}

bool JanelaEstoque::esperar(const QString& texto, int ms)
{
    mostrar(texto);
    QEventLoop espera;
    QTimer::singleShot(ms, &espera, &QEventLoop::quit);
    m_espera = &espera;
    espera.exec();
    m_espera = nullptr;
    return !m_cancelada;
}

bool JanelaEstoque::entrePrevias(const QString& texto)
{
    if (m_cancelada)
        return false;
    mostrar(texto);
    if (m_proximo)
        m_proximo->setFocus();
    m_dialogo->exec();
    return !m_cancelada;
}

void JanelaEstoque::moverBarra(qint64 feitas)
{
    m_barra->setValue(int(std::min<qint64>(feitas, m_barra->maximum())));
}

void JanelaEstoque::fechar()
{
    if (std::exchange(m_fechada, true))
        return;
    qApp->removeEventFilter(this);
    m_dialogo->hide();
}

bool JanelaEstoque::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == &m_principal && evento->type() == QEvent::Close) {
        // Closing it would end the program with the run half-way and its count unsaid: asked first. "Sim"
        // cancels the run as "Cancelar" does, and the window closes after the closing message.
        evento->ignore();
        if (m_cancelada)
            m_fecharPrincipal = true;
        else if (!m_perguntandoSaida && perguntarSaida()) {
            m_fecharPrincipal = true;
            cancelar();
        }
        return true;
    }
    if (!entradaDoUsuario(evento->type()) || !objeto->isWidgetType())
        return false;
    // Input to the main window (not to the windows the run opens) is taken here.
    if (static_cast<QWidget*>(objeto)->window() != &m_principal)
        return false;
    evento->accept(); // a shortcut of the main window does not fire either
    return true;
}

void JanelaEstoque::cancelar()
{
    m_cancelada = true;
    m_dialogo->hide();
    if (m_espera)
        m_espera->quit(); // a wait for the printer ends at once
}

bool JanelaEstoque::perguntarSaida()
{
    m_perguntandoSaida = true;
    const auto fim = qScopeGuard([this] { m_perguntandoSaida = false; });
    return vcl::messageBox(QStringLiteral("A impressão do estoque está em andamento. Cancelar e sair?"),
                           QStringLiteral("Confirmar"),
                           vcl::MB_YESNO | vcl::MB_ICONQUESTION | vcl::MB_DEFBUTTON2) == vcl::IDYES;
}

// The window is as tall as its whole text at its width, and stays on the screen.
void JanelaEstoque::mostrar(const QString& texto)
{
    m_texto->setText(texto);
    if (!m_dialogo->testAttribute(Qt::WA_Resized))
        m_dialogo->adjustSize(); // its first size, from its contents
    QLayout* disposicao = m_dialogo->layout();
    disposicao->activate();
    const int altura = disposicao->hasHeightForWidth() ? disposicao->totalHeightForWidth(m_dialogo->width())
                                                       : disposicao->totalSizeHint().height();
    // Back to its text's height once a longer text (a stopped queue's reasons) has gone: no blank band.
    if (altura != m_dialogo->height())
        m_dialogo->resize(m_dialogo->width(), altura);
    const QScreen* tela = m_dialogo->screen();
    if (!tela || !m_dialogo->isVisible())
        return;
    const QRect livre = tela->availableGeometry();
    QRect janela = m_dialogo->frameGeometry();
    janela.moveRight(std::min(janela.right(), livre.right()));
    janela.moveBottom(std::min(janela.bottom(), livre.bottom()));
    janela.moveLeft(std::max(janela.left(), livre.left()));
    janela.moveTop(std::max(janela.top(), livre.top()));
    if (janela.topLeft() != m_dialogo->frameGeometry().topLeft())
        m_dialogo->move(janela.topLeft());
}
