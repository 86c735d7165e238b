// The test CUPS server's PDF queue for the end-to-end print tests: the shop prints directly on it and the test
// waits for the PDF cups-pdf writes. Call REQUIRE_CUPS() (and REQUIRE_POSTGRES() for a shop) first.
#pragma once

#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Servers.h"

#include <QSet>
#include <QString>
#include <optional>
#include <string>

namespace lojateste {

class FilaCups {
public:
    // Points CUPS_SERVER at the test server: jobs printed from now on reach its PDF queue.
    FilaCups() : m_fila(*testsupport::cupsPdfQueue()) { qputenv("CUPS_SERVER", m_fila.server.toUtf8()); }

    const QString& nome() const { return m_fila.queue; }
    const QString& pasta() const { return m_fila.outputDir; }

    // Sets the shop to print `modelo` (none: the shop's own) directly on the queue, with single printing when
    // `unica` holds a value, and stops recording jobs.
    void ligar(Loja& loja, const QString& modelo = {}, std::optional<bool> unica = true) const
    {
        if (!modelo.isEmpty())
            loja.configurar(QStringLiteral("modelo"), modelo);
        loja.configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
        loja.configurar(QStringLiteral("selecaoimpressora"), m_fila.queue);
        if (unica)
            loja.configurar(QStringLiteral("impressaounica"), *unica);
        loja.imprimirDeVerdade();
    }

    // Runs `imprimir` (the click that sends the job) and returns the new PDF whose name holds `titulo` once
    // cups-pdf has finished writing it; empty after a minute.
    template <typename Imprimir>
    QString pdfDe(const QString& titulo, Imprimir&& imprimir) const
    {
        const QSet<QString> antes = reporttest::pdfFiles(m_fila.outputDir);
        imprimir();
        return reporttest::waitForPdf(m_fila.outputDir, antes, titulo);
    }

    // The message of a test whose PDF never came.
    std::string semPdf() const { return "no PDF arrived in " + m_fila.outputDir.toStdString(); }

private:
    testsupport::CupsQueue m_fila;
};

} // namespace lojateste
