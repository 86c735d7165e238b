// How a label form prints a layout of its own without the dispatcher: settings source, model check, filling
// the layout, then one preview, or a copy count printed on the configured printer without any dialog, copies
// that come out alike as one job with their count. Each form passes the options that fit it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace report {
class Layout;
}

enum class OrigemConfiguracao {
    Principal, // settings row: modelo, tipoimpressao, selecaoimpressora
    Oferta,    // settings row: modeloetiquetaoferta, tipoimpressaooferta, selecaoimpressoraoferta
    Contexto,  // print context: ModeloImpressao, TipoImpressaoAtual, ImpressoraImpressao
    Nenhuma,   // nothing read: always a preview
};

enum class TesteModo {
    DiretaSenaoVisualiza, // "Impressão Direta" prints, anything else previews
    DiretaOuVisualiza,    // "Impressão Direta" prints, "Visualizar Impressão" previews, anything else nothing
};

enum class OrigemCopias {
    Dialogo,           // the copies dialog, every time
    DialogoSalvoUnica, // the mobile request's copies, else 1 with single printing, else the copies dialog
    Dados,             // a count the form gives (`copiasDados`)
    Uma,
};

enum class ModoCopias { Repetir, CopiasDoLayout };
enum class DefinirImpressora { Sempre, SeInformada, Nunca };

struct ConfiguracaoTrabalho {
    QString modelo;
    QString tipoImpressao;
    QString impressora;
};

struct OpcoesImprimirLayout {
    OrigemConfiguracao origem = OrigemConfiguracao::Principal;
    // The model the form serves; empty: no model check. `modeloMensagem` is the name shown in the question
    // (empty: the required name).
    QString modeloExigido;
    QString modeloMensagem;
    // A form serving several models: none of them configured asks with the configured model's name.
    QStringList modelosAtendidos;
    TesteModo testeModo = TesteModo::DiretaSenaoVisualiza;
    std::optional<bool> dialogoNaVisualizacao; // ShowDialog before the preview; unset: as the layout has it
    OrigemCopias origemCopias = OrigemCopias::Dialogo;
    bool testeMobile = true;        // DialogoSalvoUnica looks at the mobile queue first
    int copiasDados = 0;            // OrigemCopias::Dados
    int* contadorProprio = nullptr; // the form's counter, written by the copies dialog instead of the context
    ModoCopias modoCopias = ModoCopias::Repetir;
    DefinirImpressora definirImpressora = DefinirImpressora::Sempre;
    // Each direct copy goes through the print dialog, with the job's printer preselected.
    bool dialogoNaImpressao = false;
    // Fills variables and pictures (before the model check).
    std::function<void(report::Layout&)> preencher;
    // Before each copy is prepared: copy number (1, 2 ...) and total.
    std::function<void(int copia, int total)> antesDeCadaCopia;
    bool limparPesquisa = false;  // the main window's LimpaCampos after each print and after the preview
    bool erroDeImpressao = false; // a failure becomes "Erro ao tentar imprimir etiqueta!" (an invalid barcode
                                  // keeps its own report::BarcodeError)
};

// The options of a form that prints with the print context the dispatcher left: "Impressão Direta" prints,
// "Visualizar Impressão" previews with the print dialog on, any other mode prints nothing.
OpcoesImprimirLayout OpcoesDoContexto(OrigemCopias copias);

// What the source gives (empty for Nenhuma).
ConfiguracaoTrabalho LerConfiguracaoTrabalho(OrigemConfiguracao origem);

// The model-not-configured question: yes opens the settings form, no says "Impressão cancelada!"; either way
// nothing prints.
void PerguntarConfiguracaoModelo(const QString& pergunta);

// Runs the job. Returns the number of copies printed (0 for a preview, a refusal or a cancel).
int ImprimirLayout(report::Layout& layout, const OpcoesImprimirLayout& opcoes);
