// While a job goes to the print server, which takes seconds when it is slow and up to its time limit when it
// does not answer, the user sees that the label is on its way. Who shows it is the program's: the window
// installs its notice at start; without one nothing shows. A run that follows its own jobs at the server
// (report::ScopedSentJobs) shows its own progress and gets no notice.
#pragma once

#include <QString>
#include <functional>

namespace report {

// Shows that a job goes to `printerName`; returns what takes the notice away (empty when nothing was shown).
using SendingNotice = std::function<std::function<void()>(const QString& printerName)>;

// The notice for every thread (the program sets the window's at start; it decides where it can show).
void setSendingNotice(SendingNotice notice);

// This thread's notice while the object lives; inside another one it adds nothing.
class ScopedSendingNotice {
public:
    explicit ScopedSendingNotice(const QString& printerName);
    ~ScopedSendingNotice();
    ScopedSendingNotice(const ScopedSendingNotice&) = delete;
    ScopedSendingNotice& operator=(const ScopedSendingNotice&) = delete;

private:
    friend class PausedSendingNotice;
    QString m_printerName;
    std::function<void()> m_takeAway;
    ScopedSendingNotice* m_outer;
};

// Takes this thread's notice away while it lives (a question about the job is asked meanwhile), and shows it
// again afterwards.
class PausedSendingNotice {
public:
    PausedSendingNotice();
    ~PausedSendingNotice();
    PausedSendingNotice(const PausedSendingNotice&) = delete;
    PausedSendingNotice& operator=(const PausedSendingNotice&) = delete;

private:
    ScopedSendingNotice* m_paused = nullptr;
};

// What the user reads once a print left its labels waiting in a queue that does not print (paused at the
// server): shown by the program's window, installed at start; without one nothing shows.
using WaitingNotice = std::function<void(const QString& text)>;
void setWaitingNotice(WaitingNotice notice);
// Tells `text` through the installed notice.
void tellWaiting(const QString& text);

} // namespace report
