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

// askToPrint once per `cause` in the print under way on this thread (ScopedPrintRun): a cause it already
// answered gets that answer again, unasked. Outside one, asked every time.
bool askToPrintOnce(const QString& cause, const QString& question);

// The label model of the print under way as its user chose it ("3cm Largura x 2cm Altura = 3 Etiquetas MOD
// 17"), which the questions name; empty when none is known.
QString printRunModel();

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

// One print a person started on this thread (a product's labels, a stock run, a list, a range of codes),
// however many jobs it sends: a label that cannot print whole is asked about once per cause, and the answer
// holds for the jobs that follow. One opened inside another joins it; it names `model` (as the user chose
// it) when the one open names none.
class ScopedPrintRun {
public:
    explicit ScopedPrintRun(const QString& model = {});
    ~ScopedPrintRun();
    ScopedPrintRun(const ScopedPrintRun&) = delete;
    ScopedPrintRun& operator=(const ScopedPrintRun&) = delete;

private:
    bool m_opened = false;
    bool m_named = false;
};

} // namespace report
