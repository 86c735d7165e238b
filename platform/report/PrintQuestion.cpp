#include "platform/report/PrintQuestion.h"

#include "platform/report/SendingNotice.h"

#include <QMutex>
#include <QMutexLocker>

namespace report {

namespace {

QMutex defaultMutex;
PrintQuestion& defaultQuestion()
{
    static PrintQuestion question;
    return question;
}

thread_local PrintQuestion scopedQuestion;
thread_local bool hasScopedQuestion = false;

} // namespace

bool askToPrint(const QString& question)
{
    // Nothing is being sent while the user is asked.
    const PausedSendingNotice asking;
    if (hasScopedQuestion)
        return scopedQuestion && scopedQuestion(question);
    PrintQuestion ask;
    {
        QMutexLocker lock(&defaultMutex);
        ask = defaultQuestion();
    }
    return ask && ask(question);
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
