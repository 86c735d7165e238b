#include "dialogs/MensagemPersonalizada.h"

#include "platform/vcl/Dialogs.h"

#include <QLocale>
#include <algorithm>
#include <array>

namespace {

struct PosicaoBotao {
    vcl::MsgDlgBtn botao;
    const char* nome;
    int resultado;
};

// Button k of a question is position k of this sequence.
constexpr std::array<PosicaoBotao, 10> sequencia = {{
    {vcl::mbYes, "Yes", vcl::mrYes},
    {vcl::mbNo, "No", vcl::mrNo},
    {vcl::mbOK, "Ok", vcl::mrOk},
    {vcl::mbCancel, "Cancel", vcl::mrCancel},
    {vcl::mbAbort, "Abort", vcl::mrAbort},
    {vcl::mbRetry, "Retry", vcl::mrRetry},
    {vcl::mbIgnore, "Ignore", vcl::mrIgnore},
    {vcl::mbAll, "All", vcl::mrAll},
    {vcl::mbNoToAll, "NoToAll", vcl::mrNoToAll},
    {vcl::mbYesToAll, "YesToAll", vcl::mrYesToAll},
}};

vcl::MsgDlgType tipoDaPalavra(const QString& titulo)
{
    const QString palavra = QLocale(QLocale::Portuguese, QLocale::Brazil).toUpper(titulo);
    if (palavra == QStringLiteral("CONFIRMAÇÃO"))
        return vcl::MsgDlgType::Confirmation;
    if (palavra == QStringLiteral("AVISO"))
        return vcl::MsgDlgType::Warning;
    if (palavra == QStringLiteral("ERRO"))
        return vcl::MsgDlgType::Error;
    if (palavra == QStringLiteral("INFORMAÇÃO"))
        return vcl::MsgDlgType::Information;
    return vcl::MsgDlgType::Custom;
}

} // namespace

int MensagemPersonalizada(const QString& Mensagem, const QString& Titulo, const QString& Legenda, int QtdBotoes,
                          const QStringList& Botoes)
{
    const int quantidade = std::clamp(QtdBotoes, 1, int(sequencia.size()));
    vcl::MsgDlgButtons botoes;
    for (int k = 0; k < quantidade; ++k)
        botoes |= sequencia[std::size_t(k)].botao;

    // A caption the caller did not give keeps the standard one.
    QStringList legendas;
    for (int k = 0; k < quantidade && k < Botoes.size(); ++k)
        legendas << QString(Botoes.at(k))
                        .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                        .replace(QLatin1Char('\r'), QLatin1Char('\n')); // a line break the button shows

    // Every button is a choice of what to print: Escape and the close box choose none.
    const int resultado = vcl::askBeforePrinting(Mensagem, Legenda, tipoDaPalavra(Titulo), botoes, legendas);
    for (std::size_t k = 0; k < sequencia.size(); ++k)
        if (sequencia[k].resultado == resultado)
            return int(k) + 1;
    return 4; // any other way out is the cancel result
}

bool ConfirmacaoSimNao(const QString& txtMsg)
{
    auto dialogo = vcl::createMessageDialog(txtMsg, vcl::MsgDlgType::Confirmation, vcl::mbYesNo);
    dialogo->setWindowTitle(QStringLiteral("Confirmação"));
    if (QPushButton* sim = dialogo->findButton(QStringLiteral("Yes")))
        sim->setText(QStringLiteral("Sim"));
    if (QPushButton* nao = dialogo->findButton(QStringLiteral("No")))
        nao->setText(QStringLiteral("Não"));
    return dialogo->showModal() == vcl::mrYes;
}
