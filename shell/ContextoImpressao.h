// The print context: what the label job under way is (model, print mode, printer, copies still to print)
// and the working values the dispatcher keeps while it assembles codes. One object for the whole run,
// filled by the print buttons and read and written by the dispatcher, the copies dialogs and the label
// forms; nothing of it is saved.
#pragma once

#include "platform/report/LayoutRegistry.h"

#include <QString>

struct TContextoImpressao {
    int QtdDigitos = 0;          // barcode length found by the print buttons; the dispatcher's digit count
    int ContadorLaco = 0;        // loop counter of the stock print and the dispatcher
    QString PrefixoCodigo;       // prefix of a code the dispatcher assembles
    QString CodigoMontado;       // code assembled by the dispatcher
    int TamanhoCodigoBarras = 0; // barcode length that picks a layout variant (8, 12, 13, 14, other)
    int RespostaMensagem = 0;    // answer of the last Yes/No question (6 = Yes)
    int QuantidadeImpressao = 0; // copies still to print
    QString ValorParcelasEtiqueta;
    QString QtdParcelasEtiqueta;
    QString ObsEtiqueta;
    QString ImpressoraImpressao; // printer of the job
    QString ModeloImpressao;     // model name of the job, compared exactly
    QString TipoImpressaoAtual;  // "Impressão Direta" or "Visualizar Impressão"
    QString NumeroVenda;
    int EtiquetasRestantes = 0; // labels left on the 16-label A4 sheet
    int PosicaoEtiqueta = 0;    // slot 1..16 on that sheet

    // True while a label job runs (dialogs and previews included): the mobile queue starts no job then,
    // since the context serves one job at a time.
    bool trabalhoEmAndamento = false;
    // Left by a print path that shows its own error instead of raising it, so a caller that has to know
    // (the mobile queue, which keeps a failed request pending) learns the job failed.
    QString falhaImpressao;
};

// The most copies one job prints: the copies dialog and the mobile queue refuse more, and a larger count from
// elsewhere (a stock quantity) is cut to it.
inline constexpr int LimiteCopiasImpressao = 9999;

// The run's print context.
inline TContextoImpressao ContextoImpressao;

// Marks a label job as running for the lifetime of the object; a job already running makes `iniciado()`
// false and leaves the mark to its owner. A job that starts starts every layout from its design, whatever an
// earlier job (also one that stopped halfway, at a cancelled dialog) set on it.
class TrabalhoImpressao {
public:
    TrabalhoImpressao() : m_iniciado(!ContextoImpressao.trabalhoEmAndamento)
    {
        if (m_iniciado) {
            ContextoImpressao.trabalhoEmAndamento = true;
            report::LayoutRegistry::instance().beginJob();
        }
    }
    ~TrabalhoImpressao()
    {
        if (m_iniciado)
            ContextoImpressao.trabalhoEmAndamento = false;
    }
    TrabalhoImpressao(const TrabalhoImpressao&) = delete;
    TrabalhoImpressao& operator=(const TrabalhoImpressao&) = delete;

    bool iniciado() const { return m_iniciado; }

private:
    bool m_iniciado;
};
