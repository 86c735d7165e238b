#include "platform/report/PrintSink.h"

#include <atomic>

namespace report {

namespace {
std::atomic<PrintSink*> g_recorder{nullptr};
}

PrintSink* installJobRecorder(PrintSink* recorder)
{
    return g_recorder.exchange(recorder);
}

PrintSink* jobRecorder()
{
    return g_recorder.load();
}

} // namespace report
