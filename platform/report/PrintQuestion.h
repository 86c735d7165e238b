// A label the printer can print, but with a fault a person may accept (bars without their whole quiet zone, a
// border that cuts part of a text), is asked about before anything is sent. Who answers is the program's: a
// window asks its user, a queue of requests with nobody to ask declines. With nobody to answer, it is declined.
#pragma once

#include <QString>
#include <functional>
#include <memory>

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
// holds for the jobs that follow.
struct PrintRun;
using PrintRunHandle = std::shared_ptr<PrintRun>;

// The print under way on this thread; empty outside one.
PrintRunHandle currentPrintRun();
// Runs `tell` once the print under way on this thread is over (its user's action done, a preview that goes on
// with it closed), at once outside one: what a print's jobs leave to say is said once, of all of them.
void atPrintRunEnd(std::function<void()> tell);
// A print of its own, nothing answered yet.
PrintRunHandle newPrintRun();

// While it lives, this thread works in `run` (in none when it is empty); the one before comes back afterwards.
// The application opens a new run around every action of its user (a key, a click, a shortcut) and none around
// any other event, so whatever an action starts, from any window, is one print, and an action in a window that
// an earlier one left open (a form shown modally) is a print of its own. A window that goes on with the print
// that opened it (a preview's print button) puts that print back.
class ScopedCurrentPrintRun {
public:
    explicit ScopedCurrentPrintRun(PrintRunHandle run);
    ~ScopedCurrentPrintRun();
    ScopedCurrentPrintRun(const ScopedCurrentPrintRun&) = delete;
    ScopedCurrentPrintRun& operator=(const ScopedCurrentPrintRun&) = delete;

private:
    PrintRunHandle m_previous;
};

// Joins the print under way, or opens one where none is (a run started by no action of the user: the phone
// queue's timer, a caller outside the event loop); names `model` (as the user chose it) while it lives when the
// print names none yet.
class ScopedPrintRun {
public:
    explicit ScopedPrintRun(const QString& model = {});
    ~ScopedPrintRun();
    ScopedPrintRun(const ScopedPrintRun&) = delete;
    ScopedPrintRun& operator=(const ScopedPrintRun&) = delete;

private:
    PrintRunHandle m_run;
    bool m_opened = false;
    bool m_named = false;
};

} // namespace report
