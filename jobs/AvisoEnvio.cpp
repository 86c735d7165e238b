/*
 * Words the end-of-job message and the question before sending, from a ResumoEnvio that the job
 * fills through enviar and omitir. TextoResumoEnvio builds the text that AvisarEnvio shows and
 * TextoErroEnvio appends after an error; ConfirmarEnvio asks before anything is sent. Both lists
 * of items stop naming them after MaximoItensNomeados and give the rest as a count.
 */
#include "jobs/AvisoEnvio.h"

#include "platform/rtl/Numbers.h"
#include "platform/vcl/Dialogs.h"

#include <QStringList>

namespace {

// Past this many, the list says how many more: a box taller than the screen hides its OK button.
constexpr size_t MaximoItensNomeados = 15;

// A count with thousands grouping, singular only for exactly 1: "1 etiqueta", "0 etiquetas".
QString quantidadeAviso(int n, const char* singular, const char* plural)
{
    return rtl::formatFloat(QStringLiteral("#,##0"), double(n)) + QLatin1Char(' ') +
           QString::fromUtf8(n == 1 ? singular : plural);
}

} // namespace

QString TextoResumoEnvio(const ResumoEnvio& resumo)
{
    QStringList partes;
    // A preview leaves out the sent part and reports only the items left without a label.
    if (!resumo.previa) {
        const QString para = resumo.impressora.trimmed().isEmpty()
                                 ? QString()
                                 : QStringLiteral(" para ") + resumo.impressora.trimmed();
        // Three wordings: nothing sent, only blank sheets, or labels with the sheet count in
        // brackets when above 0; "enviada" stays singular only for 1 label on at most 1 sheet, as
        // in "1 etiqueta (1 folha) enviada".
        if (resumo.etiquetas == 0 && resumo.folhas == 0)
            partes << QStringLiteral("Nenhuma etiqueta foi enviada") + para + QLatin1Char('.');
        else if (resumo.etiquetas == 0)
            partes << quantidadeAviso(resumo.folhas, "folha em branco enviada", "folhas em branco enviadas") + para +
                          QLatin1Char('.');
        else
            partes << quantidadeAviso(resumo.etiquetas, "etiqueta", "etiquetas") +
                          (resumo.folhas > 0 ? QStringLiteral(" (") +
                                                   quantidadeAviso(resumo.folhas, "folha", "folhas") +
                                                   QLatin1Char(')')
                                             : QString()) +
                          QString::fromUtf8(resumo.etiquetas == 1 && resumo.folhas <= 1 ? " enviada" : " enviadas") +
                          para + QLatin1Char('.');
    }
    if (!resumo.semEtiqueta.empty()) {
        QStringList linhas;
        for (size_t i = 0; i < resumo.semEtiqueta.size() && i < MaximoItensNomeados; ++i)
            linhas << resumo.semEtiqueta[i].item + QStringLiteral(": ") + resumo.semEtiqueta[i].motivo;
        // With 18 items, 15 are named and the last line reads "... e mais 3 itens.".
        if (resumo.semEtiqueta.size() > MaximoItensNomeados)
            linhas << QStringLiteral("... e mais %1.")
                          .arg(quantidadeAviso(int(resumo.semEtiqueta.size() - MaximoItensNomeados), "item", "itens"));
        partes << QStringLiteral("Ficaram sem etiqueta:\n") + linhas.join(QLatin1Char('\n'));
    }
    // The parts are separated by a blank line; with nothing to say the result is empty.
    return partes.join(QStringLiteral("\n\n"));
}

void AvisarEnvio(const ResumoEnvio& resumo)
{
    const QString texto = TextoResumoEnvio(resumo);
    // An empty text shows no box at all.
    if (!texto.isEmpty())
        vcl::showMessage(texto);
}

QString TextoErroEnvio(const QString& erro, const ResumoEnvio& resumo, const QString& antes)
{
    ResumoEnvio enviado = resumo;
    enviado.semEtiqueta.clear(); // the walk stopped: the lines after the error were never looked at
    // The sent part always appears, also for a previewed job, so the text says "Nenhuma etiqueta
    // foi enviada" when nothing went out.
    enviado.previa = false;
    return erro + QStringLiteral("\n\n") + antes + TextoResumoEnvio(enviado);
}

bool ConfirmarEnvio(int etiquetas, int produtos, const QString& impressora, const QStringList& itens)
{
    const QString para = impressora.trimmed().isEmpty() ? QString() : QStringLiteral(" para ") + impressora.trimmed();
    QStringList linhas = itens.mid(0, qsizetype(MaximoItensNomeados));
    if (size_t(itens.size()) > MaximoItensNomeados)
        linhas << QStringLiteral("... e mais %1.")
                      .arg(quantidadeAviso(int(itens.size() - qsizetype(MaximoItensNomeados)), "item", "itens"));
    const QString pergunta = QString::fromUtf8(etiquetas == 1 ? "Será enviada " : "Serão enviadas ") +
                             quantidadeAviso(etiquetas, "etiqueta", "etiquetas") + QStringLiteral(" de ") +
                             quantidadeAviso(produtos, "produto", "produtos") + para + QLatin1Char(':') +
                             QLatin1Char('\n') + linhas.join(QLatin1Char('\n')) +
                             QStringLiteral("\n\nDeseja Continuar a Impressão?");
    // MB_DEFBUTTON2 makes "Não" the default button, and only IDYES returns true, so closing the
    // box also sends nothing.
    return vcl::messageBox(pergunta, QStringLiteral("Confirmar"),
                           vcl::MB_YESNO | vcl::MB_ICONQUESTION | vcl::MB_DEFBUTTON2) == vcl::IDYES;
}
