// Points on a job's way to the print server where a test can make something fail exactly there (end a
// session, kill the process, silence the server). Nothing happens at them unless a test installed a handler.
#pragma once

#include <functional>

namespace report {

enum class PrintStep {
    JobCreated,        // the server created the job and its number was told (report::jobCreated); no document yet
    DocumentSent,      // the whole document written to the server, its answer not read yet
    DocumentConfirmed, // the server said it holds the job with its document
};

void printStep(PrintStep step);
// Installs `handler` (empty: none). Set before any job goes; the steps run on the printing thread.
void setPrintStepHandler(std::function<void(PrintStep)> handler);

} // namespace report
