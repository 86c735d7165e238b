/*
 * Holds one handler in a function-local static; printStep calls it only when one is set.
 */
#include "platform/report/PrintSteps.h"

namespace report {

namespace {

std::function<void(PrintStep)>& handler()
{
    static std::function<void(PrintStep)> h;
    return h;
}

} // namespace

void printStep(PrintStep step)
{
    if (const auto& h = handler())
        h(step);
}

void setPrintStepHandler(std::function<void(PrintStep)> h)
{
    handler() = std::move(h);
}

} // namespace report
