#include "tests/support/Modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

constexpr int PollMs = 15;
// How deep a chain of queued calls an answer may start before its dialog closes (a click that queues a
// call that queues the close...). Each round delivers everything queued so far, so no time is guessed.
constexpr int SettleRounds = 8;

// Every live answerer, oldest first: a dialog goes to one of them only.
QList<ModalAnswerer*>& liveAnswerers()
{
    static QList<ModalAnswerer*> list;
    return list;
}

template <class W>
QList<W*> visibleInOrder(QWidget* dialog)
{
    QList<W*> list;
    for (W* w : dialog->findChildren<W*>())
        if (w->isVisibleTo(dialog))
            list << w;
    std::stable_sort(list.begin(), list.end(), [dialog](W* a, W* b) {
        const QPoint pa = a->mapTo(dialog, QPoint(0, 0));
        const QPoint pb = b->mapTo(dialog, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return list;
}

QLineEdit* findLineEdit(QWidget* dialog, const QString& name)
{
    if (!name.isEmpty())
        return dialog->findChild<QLineEdit*>(name);
    if (auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget()); focused && dialog->isAncestorOf(focused))
        return focused;
    const auto edits = visibleInOrder<QLineEdit>(dialog);
    return edits.isEmpty() ? nullptr : edits.first();
}

QString summary(const ShownDialog& s)
{
    return QStringLiteral("%1 \"%2\" (%3) text \"%4\" buttons [%5]")
        .arg(s.className, s.windowTitle, s.objectName, s.text, s.buttons.join(QStringLiteral(", ")));
}

} // namespace

// ---- ModalAnswer ------------------------------------------------------------------------------------------

ModalAnswer& ModalAnswer::clickButton(const QString& caption)
{
    steps.push_back([caption](QWidget* dialog, QString& error) {
        for (QAbstractButton* b : visibleInOrder<QAbstractButton>(dialog)) {
            if (ModalAnswerer::stripMnemonic(b->text()) != caption && b->objectName() != caption)
                continue;
            if (!b->isEnabled()) {
                error = QStringLiteral("button \"%1\" is disabled").arg(caption);
                return false;
            }
            // A real click: the press moves the focus (exit handlers run), the release clicks.
            QTest::mouseClick(b, Qt::LeftButton);
            return true;
        }
        error = QStringLiteral("no button \"%1\"").arg(caption);
        return false;
    });
    return *this;
}

ModalAnswer& ModalAnswer::pressKey(int key, Qt::KeyboardModifiers modifiers)
{
    steps.push_back([key, modifiers](QWidget* dialog, QString&) {
        QWidget* target = QApplication::focusWidget();
        if (!target || (target != dialog && !dialog->isAncestorOf(target)))
            target = dialog;
        QTest::keyClick(target, Qt::Key(key), modifiers);
        return true;
    });
    return *this;
}

ModalAnswer& ModalAnswer::typeText(const QString& text, const QString& lineEditName)
{
    steps.push_back([text, lineEditName](QWidget* dialog, QString& error) {
        QLineEdit* edit = findLineEdit(dialog, lineEditName);
        if (!edit) {
            error = lineEditName.isEmpty() ? QStringLiteral("no line edit to type into")
                                           : QStringLiteral("no line edit named \"%1\"").arg(lineEditName);
            return false;
        }
        if (edit->isReadOnly() || !edit->isEnabled()) {
            error = QStringLiteral("line edit \"%1\" does not take typing").arg(edit->objectName());
            return false;
        }
        if (!edit->hasFocus())
            edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        return true;
    });
    return *this;
}

ModalAnswer& ModalAnswer::run(std::function<void(QWidget* dialog)> step)
{
    steps.push_back([step = std::move(step)](QWidget* dialog, QString&) {
        step(dialog);
        return true;
    });
    return *this;
}

ModalAnswer& ModalAnswer::close()
{
    steps.push_back([](QWidget* dialog, QString&) {
        dialog->close();
        return true;
    });
    return *this;
}

ModalAnswer& ModalAnswer::expectName(const QString& name)
{
    requiredName = name;
    return *this;
}

// ---- ModalAnswerer ----------------------------------------------------------------------------------------

ModalAnswerer::ModalAnswerer(int timeoutMs) : m_timeoutMs(timeoutMs)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(PollMs);
    QObject::connect(m_timer, &QTimer::timeout, this, [this] { poll(); });
    m_timer->start();
    liveAnswerers().append(this);
}

ModalAnswerer::~ModalAnswerer()
{
    liveAnswerers().removeAll(this);
    m_timer->stop();
    if (!m_queue.empty())
        ADD_FAILURE() << m_queue.size() << " expected dialog(s) did not appear";
}

ModalAnswer& ModalAnswerer::expect()
{
    m_queue.push_back(std::make_shared<ModalAnswer>());
    return *m_queue.back();
}

bool ModalAnswerer::done() const { return m_queue.empty() && !m_scheduled && m_inProgress.isEmpty(); }

int ModalAnswerer::pendingAnswers() const { return int(m_queue.size()); }

bool ModalAnswerer::waitDone(int timeoutMs)
{
    if (!QTest::qWaitFor([this] { return done(); }, timeoutMs < 0 ? m_timeoutMs : timeoutMs)) {
        ADD_FAILURE() << "timed out waiting for " << m_queue.size() << " expected dialog(s)";
        return false;
    }
    return true;
}

QString ModalAnswerer::stripMnemonic(const QString& caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                out += u'&', ++i;
            continue;
        }
        out += caption[i];
    }
    return out;
}

ShownDialog ModalAnswerer::describe(QWidget* dialog)
{
    ShownDialog s;
    if (!dialog)
        return s;
    s.className = QString::fromLatin1(dialog->metaObject()->className());
    s.objectName = dialog->objectName();
    s.windowTitle = dialog->windowTitle();
    for (QLabel* label : visibleInOrder<QLabel>(dialog))
        if (!label->text().isEmpty())
            s.labels << label->text();
    for (QPushButton* b : visibleInOrder<QPushButton>(dialog))
        s.buttons << stripMnemonic(b->text());
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        s.text = box->text();
        s.informativeText = box->informativeText();
        s.icon = int(box->icon());
    } else if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
        s.text = input->labelText();
        s.inputText = input->textValue();
    } else {
        s.text = s.labels.join(u'\n');
        if (QLineEdit* edit = findLineEdit(dialog, {}))
            s.inputText = edit->text();
    }
    return s;
}

bool ModalAnswerer::busyWith(QWidget* modal)
{
    for (const ModalAnswerer* a : std::as_const(liveAnswerers())) {
        if (a->m_scheduled)
            return true; // an answer is about to start; the modal it was meant for may be this one
        for (const auto& p : a->m_inProgress)
            if (p == modal)
                return true; // its answer is still running, or its answer's queued events are
    }
    return false;
}

bool ModalAnswerer::leftToCode(const QWidget* modal)
{
    for (const ModalAnswerer* a : std::as_const(liveAnswerers()))
        if (a->m_leftToCode.contains(modal->objectName()))
            return true;
    return false;
}

ModalAnswerer* ModalAnswerer::handlerFor(QWidget* modal)
{
    const QList<ModalAnswerer*>& all = liveAnswerers();
    // A dialog its answer left open takes that answerer's next answer; any other showing goes to the oldest
    // answerer that still has one, and with none left the oldest reports it.
    for (ModalAnswerer* a : all)
        if (a->m_leftOpen == modal && !a->m_queue.empty())
            return a;
    for (ModalAnswerer* a : all)
        if (!a->m_queue.empty())
            return a;
    return all.isEmpty() ? nullptr : all.first();
}

void ModalAnswerer::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || leftToCode(modal) || busyWith(modal) || handlerFor(modal) != this)
        return;
    m_leftOpen = nullptr;
    const ShownDialog shown = describe(modal);
    m_shown << shown;
    if (m_queue.empty()) {
        ++m_unexpected;
        ADD_FAILURE() << "unexpected dialog: " << summary(shown).toStdString();
        dismiss(modal, QStringLiteral("unexpected"));
        return;
    }
    std::shared_ptr<ModalAnswer> next = m_queue.front();
    m_queue.pop_front();
    m_scheduled = true;
    QPointer<QWidget> target = modal;
    // Run outside this timer call, so that dialogs opened by the answer are polled for too.
    QTimer::singleShot(0, this, [this, target, next] { answer(target, next); });
}

void ModalAnswerer::answer(QWidget* dialog, std::shared_ptr<ModalAnswer> a)
{
    m_scheduled = false;
    QPointer<QWidget> target = dialog;
    if (!target)
        return;
    m_inProgress << target;
    const ShownDialog shown = describe(target);
    QString error;
    bool ok = true;
    if (!a->requiredName.isEmpty() && shown.objectName != a->requiredName && shown.className != a->requiredName) {
        ok = false;
        error = QStringLiteral("expected dialog \"%1\"").arg(a->requiredName);
    }
    for (const auto& step : a->steps) {
        if (!ok || !target)
            break;
        ok = step(target, error);
    }
    // A click may close its dialog through queued calls (or a queued call that runs a loop of its own):
    // deliver them before deciding whether the answer left the dialog open. Meanwhile the dialog stays
    // marked as being answered, so no poll takes it.
    for (int round = 0; ok && round < SettleRounds && target && target->isVisible(); ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    m_inProgress.removeAll(target);
    m_inProgress.removeAll(QPointer<QWidget>());
    if (!ok) {
        ADD_FAILURE() << error.toStdString() << " in " << summary(shown).toStdString();
        if (target)
            dismiss(target, error);
    }
    // Still visible now, it was refused (a "Confirmar" that found an error): it counts as shown again.
    m_leftOpen = target && target->isVisible() ? target.data() : nullptr;
}

void ModalAnswerer::dismiss(QWidget* dialog, const QString&)
{
    QPointer<QWidget> target = dialog;
    if (auto* box = qobject_cast<QMessageBox*>(dialog); box && box->escapeButton())
        box->escapeButton()->click();
    else if (auto* d = qobject_cast<QDialog*>(dialog))
        d->reject();
    else
        dialog->close();
    // A dialog that refuses to go is hidden, which ends its exec() all the same.
    if (target && target->isVisible())
        target->hide();
}

QWidget* waitForActiveModal(int timeoutMs)
{
    const auto active = [] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal->isVisible() ? modal : nullptr;
    };
    (void)QTest::qWaitFor([&] { return active() != nullptr; }, timeoutMs);
    return active();
}

} // namespace testsupport
