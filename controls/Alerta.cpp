/*
 * Routes every alert to a windowed dialog or a full-screen one, based on process-wide settings
 * held in one static ConfiguracaoAlerta that start-up fills in. Alerta asks UsarAlertaTelaCheia,
 * which needs the system type "PDV" and a reader callback that answers true. Both paths go through
 * Mostrar, which creates a fresh window and points the matching global at it while its modal loop
 * runs. The windowed alert is sized to its text first and the full-screen one to the primary
 * screen. PerguntarAtualizacao chains two alerts around the update question.
 */
#include "controls/FuncoesUteis.h"
#include "controls/TFAlerta.h"
#include "controls/TFAlertaTelaCheia.h"
#include "platform/rtl/Text.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

ConfiguracaoAlerta& configuracaoAlerta()
{
    // A function-local static, built on first use, so the settings written at start-up are the
    // same object every later call reads.
    static ConfiguracaoAlerta configuracao;
    return configuracao;
}

bool ModoAutoAtendimento() { return configuracaoAlerta().modoAutoAtendimento; }
bool UsarTeclaEsc() { return configuracaoAlerta().usarTeclaEsc; }
QString TipoSistema() { return configuracaoAlerta().tipoSistema; }

bool UsarAlertaTelaCheia()
{
    // Both sides go through ansiUpperCase, so "pdv" or "Pdv" also qualify.
    if (rtl::ansiUpperCase(TipoSistema()) != rtl::ansiUpperCase(QStringLiteral("PDV")))
        return false;
    const auto& leitor = configuracaoAlerta().alertaTelaCheia;
    if (!leitor)
        return false;
    // A reader that throws falls back to the windowed alert instead of making the alert itself
    // fail.
    try {
        return leitor();
    } catch (...) {
        return false;
    }
}

bool Alerta(const QString& Texto, TTipoAlerta Tipo, const QString& Botao1, const QString& Botao2)
{
    if (UsarAlertaTelaCheia())
        return MostrarAlertaTelaCheia(Texto, Tipo, Botao1, Botao2);
    return MostrarAlerta(Texto, Tipo, Botao1, Botao2);
}

namespace {

QRect geometriaTela()
{
    QScreen* tela = QGuiApplication::primaryScreen();
    // With no primary screen, sizing and centring assume a 1024x768 screen.
    return tela ? tela->geometry() : QRect(0, 0, 1024, 768);
}

// Each call has a window of its own, so an alert raised while another is open (a timer during the modal
// loop) never reuses it; the global variable names the newest open window and falls back afterwards.
template <class Janela>
bool Mostrar(Janela*& global, const QString& Texto, TTipoAlerta Tipo, const QString& Botao1,
             const QString& Botao2, const std::function<void(Janela*)>& dimensionar)
{
    auto janela = std::make_unique<Janela>();
    Janela* anterior = global;
    global = janela.get();
    // The destructor puts the previous window back when the function leaves, by return or by
    // exception, so a nested alert hands the global back to the one still open.
    struct Restaura {
        Janela*& global;
        Janela* anterior;
        ~Restaura() { global = anterior; }
    } restaura{global, anterior};
    dimensionar(janela.get());
    janela->Preparar(Texto, Tipo, Botao1, Botao2);
    janela->exec();
    return janela->Resposta;
}

} // namespace

bool MostrarAlerta(const QString& Texto, TTipoAlerta Tipo, const QString& Botao1, const QString& Botao2)
{
    return Mostrar<TFAlerta>(FAlerta, Texto, Tipo, Botao1, Botao2,
                             [&](TFAlerta* form) { AjustarTamanhoAlerta(form, Texto); });
}

bool MostrarAlertaTelaCheia(const QString& Texto, TTipoAlerta Tipo, const QString& Botao1, const QString& Botao2)
{
    return Mostrar<TFAlertaTelaCheia>(FAlertaTelaCheia, Texto, Tipo, Botao1, Botao2, [](TFAlertaTelaCheia* form) {
        const QRect tela = geometriaTela();
        form->resize(tela.width(), tela.height());
        form->setWindowState(Qt::WindowMaximized);
    });
}

void AjustarTamanhoAlerta(TFAlerta* Form, const QString& Texto)
{
    // Measured without the blank lines around it; shown with them.
    const QString medido = rtl::trim(Texto);
    const QFont fonte = Form->texto->font();
    Form->setFont(fonte);
    const QRect tela = geometriaTela();
    QRect medida(0, 0, tela.width() / 2, 0);
    if (!medido.isEmpty()) {
        // As the Windows calculation does: wrap at words within half the screen, widen for a longer word.
        medida = QFontMetrics(fonte).boundingRect(medida, Qt::TextWordWrap | Qt::TextExpandTabs, medido);
    } else {
        // Text that is blank after trimming measures as an empty rect, so the form takes the
        // minimum size.
        medida = QRect();
    }
    // Example: text measuring 300x40 gives 316x115, and both are raised to the minimums 406x136.
    int largura = medida.width() + 16;
    if (largura < 406)
        largura = 406;
    int altura = medida.height() + 75;
    if (altura < 136)
        altura = 136;
    Form->setMinimumSize(0, 0);
    Form->setFixedSize(largura, altura);
    // Centred on the primary screen's geometry, including its offset on a multi-screen desktop.
    Form->move(tela.x() + tela.width() / 2 - largura / 2, tela.y() + tela.height() / 2 - altura / 2);
}

bool PerguntarAtualizacao(std::optional<bool> perguntarParaAtualizar)
{
    // An empty optional counts as false: the question is skipped and true is reported.
    if (!perguntarParaAtualizar.value_or(false))
        return true;
    if (!Alerta(QStringLiteral("Existe Atualizações Disponíveis, Deseja Atualizar Agora?"), TTipoAlerta::TASimNao))
        return false;
    // The warning's answer is ignored; only the first question decides the result.
    Alerta(QStringLiteral("ATENÇÃO - TODOS OS SISTEMAS ABERTOS NESTE COMPUTADOR SERÃO FECHADOS PARA RECEBER A NOVA "
                          "ATUALIZAÇÃO LEMBRE-SE DE ABRIR O SISTEMA NOS DEMAIS COMPUTADORES PARA QUE ELES TAMBÉM "
                          "RECEBAM AS ATUALIZAÇÕES E FIQUEM NA MESMA VERSÃO DOS SISTEMAS QUE ENCONTRAM-SE NESTE "
                          "COMPUTADOR"),
           TTipoAlerta::TAPressioneESC);
    return true;
}
