// Shared utilities of every form: the alert dispatcher and its switches, the update question, the error log
// with its screenshot, and the EAN-13 check digit.
#pragma once

#include "platform/vcl/Application.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class TFAlerta;

// Alert type of `Alerta`; the values are stored and compared as numbers elsewhere, keep them.
enum class TTipoAlerta : std::uint8_t {
    TAConfirmaCancela = 0,
    TASimNao = 1,
    TAPressioneESC = 2,
    TANaoSim = 3,
    TAPersonalizado = 4,
};

// ---- Alerts ------------------------------------------------------------------------------------------------

// Shows `Texto` in an alert of the given type and waits for the answer: true only for the first button.
// `Botao1`/`Botao2` are read only for TAPersonalizado.
bool Alerta(const QString& Texto, TTipoAlerta Tipo, const QString& Botao1 = {}, const QString& Botao2 = {});
// True when this program shows its alerts full screen (only a point-of-sale build does, when its settings ask).
bool UsarAlertaTelaCheia();
bool MostrarAlerta(const QString& Texto, TTipoAlerta Tipo, const QString& Botao1 = {}, const QString& Botao2 = {});
bool MostrarAlertaTelaCheia(const QString& Texto, TTipoAlerta Tipo, const QString& Botao1 = {},
                            const QString& Botao2 = {});
// Sizes the windowed alert to its text and centres it on the screen.
void AjustarTamanhoAlerta(TFAlerta* Form, const QString& Texto);

// Build switches read by both alert windows on every showing.
bool ModoAutoAtendimento();
bool UsarTeclaEsc();
// "RETAGUARDA" in this program; full-screen alerts belong to "PDV".
QString TipoSistema();

// The program's build settings and the two settings the alerts read from the database, gathered so the
// start-up can wire them and tests can force another kind of build. Every reader may be empty.
struct ConfiguracaoAlerta {
    bool modoAutoAtendimento = false;
    bool usarTeclaEsc = true;
    QString tipoSistema = QStringLiteral("RETAGUARDA");
    // `pdv_alerta_tela_cheia` of the first row of configuracao2; asked only by a "PDV" build.
    std::function<bool()> alertaTelaCheia;
    // `pdv_tempoexibicaoalerta_autoatendimento` in seconds; may throw (then the alert waits for the user).
    std::function<int()> tempoExibicaoAutoAtendimento;
};
ConfiguracaoAlerta& configuracaoAlerta();

// Asks whether to update the program now. `perguntarParaAtualizar` is the setting `perguntarparaatualizar`
// as read (empty when null): unless it is true the answer is true without asking.
bool PerguntarAtualizacao(std::optional<bool> perguntarParaAtualizar);

// ---- Error log ---------------------------------------------------------------------------------------------

// Appends one record to the error log (each field's further lines indented under it, so no text starts a line
// of a record of its own); with `Foto` a screenshot of the program's windows is saved under the
// LOG folder and named in the record; with `Mostrar` the error is shown afterwards (TAPressioneESC).
// A log that cannot be written throws LogErroFalhou.
void GravarLog(const QString& Modulo, const QString& Tabela, const QString& Funcao, const QString& Erro,
               bool Mostrar, bool Foto);
void GravarLogFuncao(const QString& Funcao, const QString& Erro, bool Mostrar, bool Foto);
// Moves the log to "<log>.1" once it has reached 20 MiB (20971520 bytes); never fails.
void RotacionarLog(const QString& Arquivo);
// Saves a 24-bit BMP of the program's visible windows to `Arquivo`; false when there was nothing to capture
// or the file could not be saved.
bool CapturarTela(const QString& Arquivo);

// Path of the log: "<executable name>.log" beside the executable when that folder is writable, otherwise in
// the user's data folder. The LOG folder of screenshots lies beside it.
QString CaminhoLogErro();
// Tests (and a portable install) may put the log into another folder; an empty path restores the default.
void DefinirPastaLogErro(const QString& pasta);
// Masks passwords in a text meant for the log ("password=x", "senha: x", "pwd=x").
QString OcultarSenhas(const QString& texto);
// A text from outside (the database, a file) as one line of the log: line breaks and other control
// characters written as escapes ("\n", "\r", "\t", "\u{1b}"), and the backslash itself as "\\", so that
// what a record says cannot be told from what the program wrote.
QString EscaparParaLog(const QString& texto);

class LogErroFalhou : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

// ---- EAN-13 ------------------------------------------------------------------------------------------------

// Check digit of the first 12 digits of `Codigo` as one character; characters after the twelfth are not read.
// Throws rtl::ConvertError when one of the 12 positions is missing or not a digit.
QString DigitoEAN13(const QString& Codigo);
