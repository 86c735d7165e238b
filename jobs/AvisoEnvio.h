// The closing word of a job that a form prints by itself (invoice labels, A4 sheets): how many labels went to
// which printer, and which items were left without a label and why, so nobody takes a short run for a whole
// one. A preview sends nothing: it only says what was left out.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct ItemSemEtiqueta {
    QString item;   // what the shop person knows it by ("103 - PAO FRANCES KG")
    QString motivo; // why it got no label ("sem código de barras")
};

struct ResumoEnvio {
    QString impressora;
    int etiquetas = 0;    // labels handed to the printer
    int folhas = 0;       // sheets, for a form that prints sheets (0: not said)
    bool previa = false;  // the job previewed: nothing was sent by it
    std::vector<ItemSemEtiqueta> semEtiqueta;

    void enviar(int etiquetasEnviadas, int folhasEnviadas = 0)
    {
        etiquetas += etiquetasEnviadas;
        folhas += folhasEnviadas;
    }
    void omitir(const QString& item, const QString& motivo) { semEtiqueta.push_back({item, motivo}); }
};

// The message; empty when there is nothing to say (a preview that left nothing out).
QString TextoResumoEnvio(const ResumoEnvio& resumo);
// Shows the message, when there is one, and waits for OK.
void AvisarEnvio(const ResumoEnvio& resumo);
// A job stopped by an error after it sent labels: the error, then what went before it (`antes` introduces it).
QString TextoErroEnvio(const QString& erro, const ResumoEnvio& resumo,
                       const QString& antes = QStringLiteral("Antes do erro: "));

// Asked before a list job sends its labels, so nobody prints rows marked long ago and out of sight: how many
// labels of how many products go to `impressora`, the products named as `itens` ("103 - PAO FRANCES KG").
// True prints; "Não" (also Enter and Escape) sends nothing.
bool ConfirmarEnvio(int etiquetas, int produtos, const QString& impressora, const QStringList& itens);
