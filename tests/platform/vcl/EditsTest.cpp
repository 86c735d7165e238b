/*
 * Drives the platform's digit-only key filter, money edit and masked date edit through real key
 * clicks, clipboard paste and focus changes inside one shown window, then checks their text and
 * values after each step. The fixture builds the window, its layout and a plain line edit whose
 * only job is to take the focus away from the edit under test. Each test adds its edits with add
 * before calling show, since typing and focus behave as for a user only once the window is active.
 */
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/DateEdit.h"
#include "platform/vcl/KeyFilters.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using rtl::Currency;

namespace {

// A shown, active window, so focus and typing behave as for a user.
class EditsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout = new QVBoxLayout(&window);
        // other receives the focus whenever a test needs the edit under test to see a focus-out.
        other = add<QLineEdit>();
    }
    template <class T>
    T* add()
    {
        // Parented to the window and placed in its layout, so the fixture's window owns every
        // added widget and frees it.
        auto* w = new T(&window);
        layout->addWidget(w);
        return w;
    }
    void show()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    QVBoxLayout* layout = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(EditsTest, DigitsOnlyFilterLetsEditingKeysThrough)
{
    auto* quantidade = add<QLineEdit>();
    vcl::DigitsOnlyFilter::install(quantidade);
    auto* valor = add<QLineEdit>();
    vcl::DigitsOnlyFilter::install(valor, ",.");
    show();

    // Letters, the minus, the comma and the space are all dropped, so only 1, 2, 3, 4 and 5 go in.
    QTest::keyClicks(quantidade, "12a3-4,5 x");
    EXPECT_EQ(quantidade->text(), "12345");
    // Backspace drops the 5, giving 1234; Home then Delete drop the 1, giving 234; End then Left
    // put the cursor before the 4, so 9 gives 2394.
    QTest::keyClick(quantidade, Qt::Key_Backspace);
    QTest::keyClick(quantidade, Qt::Key_Home);
    QTest::keyClick(quantidade, Qt::Key_Delete);
    QTest::keyClick(quantidade, Qt::Key_End);
    QTest::keyClick(quantidade, Qt::Key_Left);
    QTest::keyClick(quantidade, Qt::Key_9);
    EXPECT_EQ(quantidade->text(), "2394");

    // The extra characters ",." let the comma and the point in, so only the a is dropped.
    QTest::keyClicks(valor, "1a2,5.0");
    EXPECT_EQ(valor->text(), "12,5.0");

    // Paste passes only text that could have been typed.
    quantidade->clear();
    // A paste with any refused character is refused whole: "98x" leaves the edit empty rather than
    // putting in 98.
    QGuiApplication::clipboard()->setText("98x");
    QTest::keyClick(quantidade, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(quantidade->text(), "");
    QGuiApplication::clipboard()->setText("987");
    QTest::keyClick(quantidade, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(quantidade->text(), "987");
}

TEST_F(EditsTest, CurrencyEditShowsBrazilianMoneyAndTakesTypedValues)
{
    auto* preco = add<vcl::CurrencyEdit>();
    auto* peso = add<vcl::CurrencyEdit>();
    peso->setDisplayFormat("0.00;-0.00");
    show();

    EXPECT_EQ(preco->text(), ""); // zero shows empty
    EXPECT_EQ(preco->value(), Currency());
    // 123450 cents is 1234,50, shown with a point between thousands and a decimal comma.
    preco->setValue(Currency::fromCents(123450));
    EXPECT_EQ(preco->text(), "1.234,50");
    // Changing the display format reformats the shown text at once.
    preco->setDisplayFormat("R$ ,0.00");
    EXPECT_EQ(preco->text(), "R$ 1.234,50");
    peso->setValue(Currency::fromCents(-500));
    EXPECT_EQ(peso->text(), "-5,00");

    // Focus shows the plain number, selected whole, so typing replaces it.
    preco->setFocus(Qt::TabFocusReason);
    QApplication::processEvents(); // the edit selects its text again once the focus event is over
    EXPECT_EQ(preco->text(), "1234,50");
    EXPECT_EQ(preco->selectedText(), "1234,50");
    QTest::keyClicks(preco, "12.5"); // a point types the decimal comma
    EXPECT_EQ(preco->text(), "12,5");
    EXPECT_EQ(preco->value(), Currency::fromCents(1250));
    // The 7 goes in as the second decimal; the comma and the 9 are then refused.
    QTest::keyClicks(preco, "7,9"); // a third decimal and a second comma are refused
    EXPECT_EQ(preco->text(), "12,57");
    // Losing the focus shows the value in the display format again.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(preco->text(), "R$ 12,57");
    EXPECT_EQ(preco->formattedText(), "R$ 12,57");

    // Emptying the edit gives 0 and announces it.
    int changes = 0;
    // Every value announced while emptying the edit must be zero.
    QObject::connect(preco, &vcl::CurrencyEdit::valueChanged, [&](Currency v) {
        ++changes;
        EXPECT_EQ(v, Currency());
    });
    preco->setFocus(Qt::TabFocusReason);
    QTest::keyClick(preco, Qt::Key_Backspace);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(preco->value(), Currency());
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(preco->text(), "");
    // With zero-empty off, zero is shown through the display format instead of as empty text.
    preco->setZeroEmpty(false);
    EXPECT_EQ(preco->text(), "R$ 0,00");
}

TEST_F(EditsTest, DateEditReadsTheMaskTextWhenEmpty)
{
    auto* validade = add<vcl::DateEdit>();
    show();
    // The empty mask keeps the slashes fixed, with spaces at every digit position.
    EXPECT_EQ(validade->text(), "  /  /    ");
    EXPECT_TRUE(validade->isEmpty());
    EXPECT_FALSE(validade->date().isValid());

    struct Case {
        const char* typed;
        const char* text;
        QDate date;
    };
    // Each typed string starts from a cleared edit with the cursor at 0; the mask skips the
    // slashes, so "2512" fills the day and month and leaves the year blank.
    const Case cases[] = {
        {"25122024", "25/12/2024", QDate(2024, 12, 25)},
        {"2512", "25/12/    ", QDate()},       // incomplete
        {"31022024", "31/02/2024", QDate()},   // no such day
        {"ab01x0", "01/0 /    ", QDate()},     // only digits go in
        {"29022024", "29/02/2024", QDate(2024, 2, 29)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        validade->clear();
        validade->setFocus(Qt::OtherFocusReason);
        validade->setCursorPosition(0);
        QTest::keyClicks(validade, c.typed);
        EXPECT_EQ(validade->text(), c.text);
        EXPECT_EQ(validade->date(), c.date);
    }

    validade->setDate(QDate(2023, 2, 1));
    EXPECT_EQ(validade->text(), "01/02/2023");
    // An invalid date puts the edit back to the empty mask.
    validade->setDate(QDate());
    EXPECT_EQ(validade->text(), "  /  /    ");
    validade->setText("15/03/2025");
    EXPECT_EQ(validade->date(), QDate(2025, 3, 15));
    validade->setText("  /  /    ");
    EXPECT_TRUE(validade->isEmpty());

    validade->setCalendarButton(true);
    validade->showCalendar();
    ASSERT_NE(validade->calendar(), nullptr);
    validade->calendar()->setSelectedDate(QDate(2025, 1, 10));
    // Return goes to the calendar's focus widget when it has one, else to the calendar itself; it
    // takes the selected date into the edit.
    QTest::keyClick(validade->calendar()->focusWidget() ? validade->calendar()->focusWidget() : validade->calendar(),
                    Qt::Key_Return);
    EXPECT_EQ(validade->date(), QDate(2025, 1, 10));
}

} // namespace
