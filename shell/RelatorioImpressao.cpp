#include "shell/RelatorioImpressao.h"

#include "dialogs/Tfdatahora.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QLoggingCategory>
#include <utility>

Q_LOGGING_CATEGORY(lcRelatorioImpressao, "etiqueta.relatorioimpressao")

void GravarRelatorioImpressao(TFImprimeEtiqueta& janela, double quantidade, int codproduto,
                              const QDateTime& dataimpressao)
{
    // One statement, not the log table opened whole: the log only grows, and each label would read it all.
    try {
        janela.ZConnection1.execute(
            QStringLiteral("insert into relimpressaoetiqueta (quantidade, dataimpressao, codproduto) "
                           "values (:quantidade, :dataimpressao, :codproduto)"),
            QVariantMap{{QStringLiteral("quantidade"), quantidade},
                        {QStringLiteral("dataimpressao"), dataimpressao},
                        {QStringLiteral("codproduto"), codproduto}});
    } catch (...) {
        const QString mensagem = vcl::exceptionMessage(std::current_exception());
        qCWarning(lcRelatorioImpressao).noquote() << "registro de impressão não gravado:" << mensagem;
        vcl::showMessage(mensagem);
    }
}

void MostrarRelatorioImpressao(TFImprimeEtiqueta& janela)
{
    // A job of its own: nothing an earlier job set on a layout (also one cancelled at a dialog) prints here.
    TrabalhoImpressao trabalho;
    // The dialog asks for a packing date instead of the range when the job's model prints one; the report
    // always wants the range.
    struct ModeloGuardado {
        QString modelo = std::exchange(ContextoImpressao.ModeloImpressao, QString());
        ~ModeloGuardado() { ContextoImpressao.ModeloImpressao = modelo; }
    } guardado;

    bool cancelado = true;
    {
        Tfdatahora& dialogo = vcl::ensureForm(fdatahora, &janela);
        struct Liberar {
            ~Liberar() { vcl::freeForm(fdatahora); }
        } liberar;
        dialogo.exec();
        cancelado = dialogo.cancelado;
        if (!cancelado) {
            janela.datahorainicial = dialogo.datahorainicial;
            janela.datahorafinal = dialogo.datahorafinal;
        }
    }
    if (cancelado)
        return;

    db::Query& q = *janela.qRelImpressao;
    q.close();
    q.paramByName(QStringLiteral("d1")).setDateTime(janela.datahorainicial);
    q.paramByName(QStringLiteral("d2")).setDateTime(janela.datahorafinal);
    q.open();
    if (!janela.ZQueryFantasiaEmitente->isActive())
        janela.ZQueryFantasiaEmitente->open();

    report::Layout& R = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxRelEtiqueta"));
    R.setVariable(QStringLiteral("datainicial"), rtl::dateTimeToStr(rtl::fromQDateTime(janela.datahorainicial)));
    R.setVariable(QStringLiteral("datafinal"), rtl::dateTimeToStr(rtl::fromQDateTime(janela.datahorafinal)));
    R.printOptions().showDialog = true;
    const report::ScopedJobTitle titulo(QStringLiteral("Relatório de Impressão"));
    R.showPreview();
}
