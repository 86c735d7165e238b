// The start-up sequence that the main window runs when it is shown for the first time: caption,
// arquivo.ini, the main connection, the database update, the shared connection data module, the release
// check, the settings row, and the main window's own steps (issuer data, product list, search state, the
// "Estoque" button and the mobile-queue timer).
//
// Start-up never stops half-way without a word: each step catches its own failure and logs it; a refused
// connection shows a message naming the server, port and database (never the password), the steps that
// need the database are skipped, and the print buttons stay disabled. A failure reading the settings row, the
// issuer data or the product list is shown too.
#pragma once

#include "shell/AtualizacaoBanco.h"

#include <QString>
#include <QStringList>
#include <functional>

class ContextoAplicacao;

// The main window's part of the sequence; every hook is optional.
struct EtapasJanelaPrincipal {
    std::function<void(const QString& titulo)> definirTitulo;
    // Release check of the running program (asks and may start the updater).
    std::function<void()> verificarVersaoPrograma;
    // Issuer data (`QDadosEmitente`).
    std::function<void()> abrirDadosEmitente;
    // Product list and full product query, ordering, search caption and the last search.
    std::function<void()> abrirProdutos;
    // "Estoque" button: enabled exactly when the settings column `imprimirestoque` is true.
    std::function<void(bool habilitado)> habilitarEstoque;
    // Mobile-queue timer: on exactly when arquivo.ini's EtiquetaMobile is true (and connected).
    std::function<void(bool ligado)> ligarFilaMobile;
    // Print buttons: enabled only once connected with the settings row loaded.
    std::function<void(bool habilitado)> habilitarImpressao;
};

struct ResultadoInicializacao {
    bool conectado = false;
    ResultadoAtualizacao atualizacao;
    // One line per step that failed ("<step>: <reason>").
    QStringList falhas;
};

// "Impressão de Etiquetas Versão: " followed by the major version of the running program.
QString TituloJanelaPrincipal();

// Runs the sequence on `contexto` (reading contexto.caminhoArquivoIni). `progresso` shows the update's steps.
ResultadoInicializacao ExecutarInicializacao(ContextoAplicacao& contexto, const EtapasJanelaPrincipal& etapas,
                                             ProgressoAtualizacao* progresso = nullptr);
