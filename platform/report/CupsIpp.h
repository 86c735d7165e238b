// Hands a PDF to a CUPS queue with one IPP Print-Job request on the server's socket, the way lp does it but
// without starting a program for each job (which costs more than the rest of a label's way to the queue).
#pragma once

#include <QByteArray>
#include <QString>

namespace report {

struct CupsJobRequest {
    QString printerName;
    QString title;
    int copies = 1;
    QString media; // e.g. "Custom.100.00x29.00mm"
};

// The IPP request body of a Print-Job for the PDF (what goes after the HTTP headers).
QByteArray cupsPrintJobRequest(const CupsJobRequest& job, const QString& userName, const QByteArray& pdf);

// Sends the job. False when nothing was sent because this client cannot talk to the server as it is set up
// (a client.conf of its own, no local server, a server asking for a login or encryption): the caller then
// hands the job to lp. Throws report::Error when CUPS refused the job ("Impressora ... não encontrada" for a
// queue it does not know) or stopped answering once the job was on its way.
bool submitPdfOverIpp(const CupsJobRequest& job, const QByteArray& pdf);

} // namespace report
