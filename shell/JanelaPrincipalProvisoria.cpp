#include "shell/JanelaPrincipalProvisoria.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoAplicacao.h"
#include "shell/TFConfiguracao.h"
#include "shell/TFStatusAtualizacao.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

JanelaPrincipalProvisoria::JanelaPrincipalProvisoria(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FImprimeEtiqueta"));
    setWindowTitle(TituloJanelaPrincipal());
    resize(640, 360);
    auto* centro = new QWidget(this);
    auto* layout = new QVBoxLayout(centro);
    m_situacao = new QLabel(QStringLiteral("Iniciando..."), centro);
    m_situacao->setObjectName(QStringLiteral("LbSituacao"));
    m_situacao->setWordWrap(true);
    m_situacao->setAlignment(Qt::AlignCenter);
    m_configuracao = new QPushButton(QStringLiteral("Configuração"), centro);
    m_configuracao->setObjectName(QStringLiteral("BtnConfiguracao"));
    // Only the habilitarImpressao hook turns it on, and start-up passes true only when connected
    // with the settings row loaded; until then the settings form cannot be opened.
    m_configuracao->setEnabled(false);
    layout->addWidget(m_situacao, 1);
    layout->addWidget(m_configuracao, 0, Qt::AlignHCenter);
    setCentralWidget(centro);

    vcl::connect(m_configuracao, &QPushButton::clicked, this, [this] { vcl::ensureForm(FConfiguracao, this).exec(); });
}

void JanelaPrincipalProvisoria::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // showEvent comes on every show of the window, so the flag keeps the start-up sequence to the
    // first one.
    if (m_iniciada)
        return;
    m_iniciada = true;
    // Let the window paint before the start-up talks to the database.
    QTimer::singleShot(0, this, vcl::guarded([this] { FormShow(); }));
}

void JanelaPrincipalProvisoria::FormShow()
{
    // With no application context the sequence never runs and the label keeps "Iniciando...".
    if (!Contexto)
        return;
    EtapasJanelaPrincipal etapas;
    etapas.definirTitulo = [this](const QString& titulo) { setWindowTitle(titulo); };
    etapas.habilitarImpressao = [this](bool habilitado) { m_configuracao->setEnabled(habilitado); };

    TFStatusAtualizacao& progresso = vcl::ensureForm(FStatusAtualizacao, this);
    m_resultado = ExecutarInicializacao(*Contexto, etapas, &progresso);

    if (m_resultado.conectado) {
        const ConfiguracaoArquivoIni& ini = Contexto->arquivoIni;
        m_situacao->setText(QStringLiteral("Conectado ao banco %1 em %2.\nModelo de etiqueta: %3")
                                .arg(ini.nome, ini.host,
                                     Contexto->tabimprimeetiqueta.fieldByName(QStringLiteral("modelo")).asString()));
    } else {
        // Each failed step adds one "<step>: <reason>" line under the heading, for example
        // "arquivo.ini: <reason>" when the ini file could not be read.
        m_situacao->setText(QStringLiteral("Sem conexão com o banco de dados.\n") + m_resultado.falhas.join(u'\n'));
    }
}
