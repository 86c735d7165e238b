/*
 * Keeps, per thread, who answers a print's questions and which print is under way. askToPrint asks
 * the scoped question when one is installed, else a copy of the program-wide default.
 * askToPrintOnce remembers answers by cause in the current PrintRun. The scoped classes set the
 * thread-local run handle and restore the one before. A run's end callbacks fire when its last
 * handle is dropped.
 */
#include "platform/report/PrintQuestion.h"

#include "platform/report/SendingNotice.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

#include <utility>
#include <vector>

namespace report {

namespace {

// Guards the default question, which any thread may set or read.
QMutex defaultMutex;
PrintQuestion& defaultQuestion()
{
    static PrintQuestion question;
    return question;
}

thread_local PrintQuestion scopedQuestion;
// Kept apart from the function itself so that an empty scoped question still declines instead of
// falling back to the default.
thread_local bool hasScopedQuestion = false;

thread_local PrintRunHandle run;

} // namespace

struct PrintRun {
    QString model;
    QHash<QString, bool> answers;
    std::vector<std::function<void()>> atEnd;

    PrintRun() = default;
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;
    // The print is over once no one holds it: what it left to say is said now. A destructor lets nothing out.
    ~PrintRun()
    {
        // The list is taken out first, so the member is already empty while each callback runs;
        // one that throws is logged and the rest still run.
        for (const std::function<void()>& tell : std::exchange(atEnd, {})) {
            try {
                tell();
            } catch (...) {
                qWarning("aviso do fim da impressão não mostrado");
            }
        }
    }
};

bool askToPrint(const QString& question)
{
    // Nothing is being sent while the user is asked.
    const PausedSendingNotice asking;
    if (hasScopedQuestion)
        return scopedQuestion && scopedQuestion(question);
    // Copied under the lock and called outside it, so a slow question such as a dialog never holds
    // the mutex against setDefaultPrintQuestion.
    PrintQuestion ask;
    {
        QMutexLocker lock(&defaultMutex);
        ask = defaultQuestion();
    }
    return ask && ask(question);
}

bool askToPrintOnce(const QString& cause, const QString& question)
{
    if (!run)
        return askToPrint(question);
    // A cause already answered returns that answer without asking. A "no" is remembered just like
    // a "yes".
    if (const auto answered = run->answers.constFind(cause); answered != run->answers.cend())
        return *answered;
    const bool yes = askToPrint(question);
    run->answers.insert(cause, yes);
    return yes;
}

QString printRunModel()
{
    return run ? run->model : QString();
}

PrintRunHandle currentPrintRun()
{
    return run;
}

void atPrintRunEnd(std::function<void()> tell)
{
    if (run)
        run->atEnd.push_back(std::move(tell));
    else
        tell();
}

PrintRunHandle newPrintRun()
{
    return std::make_shared<PrintRun>();
}

ScopedCurrentPrintRun::ScopedCurrentPrintRun(PrintRunHandle handle) : m_previous(std::exchange(run, std::move(handle))) {}

ScopedCurrentPrintRun::~ScopedCurrentPrintRun()
{
    run = std::move(m_previous);
}

ScopedPrintRun::ScopedPrintRun(const QString& model)
{
    if (!run) {
        run = newPrintRun();
        m_opened = true;
    }
    m_run = run;
    // A run's model is set once, by the first scope that brings a non-blank model, and it is kept
    // trimmed.
    if (m_run->model.isEmpty() && !model.trimmed().isEmpty()) {
        m_run->model = model.trimmed();
        m_named = true;
    }
}

ScopedPrintRun::~ScopedPrintRun()
{
    if (m_named)
        m_run->model.clear();
    // Only the scope that opened the run drops it, and only if no other run was made current
    // meanwhile. Its end callbacks fire once its last handle goes, which may be this object's own
    // m_run after this body.
    if (m_opened && run == m_run)
        run.reset();
}

void setDefaultPrintQuestion(PrintQuestion question)
{
    QMutexLocker lock(&defaultMutex);
    defaultQuestion() = std::move(question);
}

ScopedPrintQuestion::ScopedPrintQuestion(PrintQuestion question)
    : m_previous(std::move(scopedQuestion)), m_hadPrevious(hasScopedQuestion)
{
    scopedQuestion = std::move(question);
    hasScopedQuestion = true;
}

ScopedPrintQuestion::~ScopedPrintQuestion()
{
    scopedQuestion = std::move(m_previous);
    hasScopedQuestion = m_hadPrevious;
}

} // namespace report
