// A label the printer can print, but with a fault a person may accept (bars without their whole quiet zone, a
// border that cuts part of a text), is asked about before anything is sent. Who answers is the program's: a
// window asks its user, a queue of requests with nobody to ask declines. With nobody to answer, it is declined.
#pragma once

#include <QString>
#include <functional>

namespace report {

// Answers `question` (which says what would be cut and asks whether to print anyway): true prints.
using PrintQuestion = std::function<bool(const QString& question)>;

// The answer of this thread's question (the scoped one, else the program's default, else "no").
bool askToPrint(const QString& question);

// The question for every thread that installs none of its own (the program sets the window's at start).
void setDefaultPrintQuestion(PrintQuestion question);

// This thread's question while the object lives; the one before comes back afterwards.
class ScopedPrintQuestion {
public:
    explicit ScopedPrintQuestion(PrintQuestion question);
    ~ScopedPrintQuestion();
    ScopedPrintQuestion(const ScopedPrintQuestion&) = delete;
    ScopedPrintQuestion& operator=(const ScopedPrintQuestion&) = delete;

private:
    PrintQuestion m_previous;
    bool m_hadPrevious;
};

} // namespace report
