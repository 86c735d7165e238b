/*
 * Checks the layer that keeps a moment as a double counting days from 30/12/1899, with the time of
 * day as its fraction. It covers conversion to and from Qt dates, mask formatting, reading typed
 * text and month arithmetic, and each bad input throws ConvertError with a Portuguese message. The
 * fixture pins now before each test and releases it after, so results that take the current year
 * do not depend on when the suite runs.
 */
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Errors.h"
#include "tests/support/ZonaLocal.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

// Clock fixed for the texts that depend on the current year.
class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override { setFixedNow(QDateTime(QDate(2026, 6, 15), QTime(9, 30))); }
    // An invalid QDateTime hands back the real clock, as ClockCanBeFixed shows, so the pinned time
    // stays inside this fixture's tests.
    void TearDown() override { setFixedNow(QDateTime()); }
};

// Tuesday 05/03/2024 14:07:09,045
TDateTime sample()
{
    // The last argument is milliseconds, so 45 means 9,045 seconds: serial 45356 plus (14·3600 +
    // 7·60 + 9,045) / 86400 of a day.
    return encodeDate(2024, 3, 5) + encodeTime(14, 7, 9, 45);
}

TEST_F(DateTimeTest, SerialsCountDaysSince30December1899)
{
    // 1/1/1900 is 2 because 31/12/1899 takes 1; a day before the epoch counts down into negatives
    // instead of failing.
    EXPECT_EQ(encodeDate(1899, 12, 30), 0);
    EXPECT_EQ(encodeDate(1900, 1, 1), 2);
    EXPECT_EQ(encodeDate(2024, 3, 5), 45356);
    EXPECT_EQ(encodeDate(1899, 12, 29), -1);
    EXPECT_DOUBLE_EQ(encodeTime(6, 0, 0), 0.25);
    EXPECT_DOUBLE_EQ(encodeTime(12, 0, 0), 0.5);
    EXPECT_EQ(fromQDate(QDate(2024, 3, 5)), 45356);
    EXPECT_EQ(toQDate(45356.99), QDate(2024, 3, 5));
    EXPECT_EQ(toQDateTime(2.25), QDateTime(QDate(1900, 1, 1), QTime(6, 0)));
    EXPECT_DOUBLE_EQ(fromQDateTime(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
    // Serial 0 is a Saturday and 45356 mod 7 is 3; three days past Saturday is Tuesday.
    EXPECT_EQ(dayOfWeek(45356), 3); // Tuesday, counting Sunday as 1
}

TEST_F(DateTimeTest, DatesBefore1899KeepThePositiveTimeOfDay)
{
    // -1,25 is 29/12/1899 06:00, not 28/12 18:00.
    EXPECT_EQ(toQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // On the way back the positive 0.25 of the time must move away from zero with the day, -1 -
    // 0.25, not -1 + 0.25.
    EXPECT_DOUBLE_EQ(fromQDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn", -1.25), "29/12/1899 06:00");
}

TEST_F(DateTimeTest, MillisecondRoundingCarriesToTheNextDay)
{
    // 0.9999999999 of a day is about 0.009 ms short of midnight, so rounding to whole milliseconds
    // reaches 86 400 000 ms and the moment becomes 06/03 00:00 rather than an invalid 24:00.
    EXPECT_EQ(toQDateTime(45356.9999999999), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    EXPECT_EQ(toQTime(sample()), QTime(14, 7, 9, 45));
    EXPECT_EQ(dateToStr(45356.9999999999), "06/03/2024");
}

// In Brazil's zone, whose summer time began at midnight on 4 Nov 2018, that day's first hour does not exist: a
// date of that day, or a time in that hour, is still a moment of that day, never an invalid one.
TEST_F(DateTimeTest, ADayWhoseMidnightTheZoneSkipsIsStillThatDay)
{
    const testsupport::ZonaLocal brasil("America/Sao_Paulo");
    // Midnight and 00:30 both lie in the skipped hour; the loop checks that each gives a valid
    // moment still dated that day.
    for (const TDateTime t : {encodeDate(2018, 11, 4), encodeDate(2018, 11, 4) + encodeTime(0, 30, 0, 0)}) {
        SCOPED_TRACE(t);
        const QDateTime moment = toQDateTime(t);
        EXPECT_TRUE(moment.isValid());
        EXPECT_EQ(moment.date(), QDate(2018, 11, 4));
    }
    EXPECT_EQ(toQDateTime(encodeDate(2018, 11, 4) + encodeTime(14, 7, 0, 0)),
              QDateTime(QDate(2018, 11, 4), QTime(14, 7)));
}

TEST_F(DateTimeTest, EncodeRefusesImpossibleParts)
{
    try {
        // 2023 is not a leap year; the catch checks the exact text a user would read.
        encodeDate(2023, 2, 29);
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.message(), "Argumento de data inválido");
    }
    EXPECT_NO_THROW(encodeDate(2024, 2, 29));
    EXPECT_THROW(encodeDate(2024, 13, 1), ConvertError);
    EXPECT_THROW(encodeDate(0, 1, 1), ConvertError);
    EXPECT_THROW(encodeTime(24, 0, 0), ConvertError);
    EXPECT_THROW(encodeTime(10, 60, 0), ConvertError);
}

TEST_F(DateTimeTest, ShortTexts)
{
    EXPECT_EQ(dateToStr(sample()), "05/03/2024");
    EXPECT_EQ(timeToStr(sample()), "14:07:09");
    EXPECT_EQ(dateTimeToStr(sample()), "05/03/2024 14:07:09");
    EXPECT_EQ(dateTimeToStr(45356), "05/03/2024"); // midnight leaves the time out
}

TEST_F(DateTimeTest, FormatMasks)
{
    // Date letters are read in any case (DD-MM-YYYY), text in either kind of quote is copied, a
    // letter that is no code such as x stays, an empty mask gives the same as c, and zzz pads
    // milliseconds to three digits where z does not.
    const struct {
        const char* mask;
        const char* text;
    } cases[] = {
        {"dd/mm/yyyy", "05/03/2024"},
        {"d/m/yy", "5/3/24"},
        {"dd/mm", "05/03"},
        {"yyyy-mm-dd hh:nn:ss", "2024-03-05 14:07:09"},
        {"DD-MM-YYYY_hh-nn-ss", "05-03-2024_14-07-09"},
        {"dd_mm_yyyy-hh_nn", "05_03_2024-14_07"},
        {"hh:mm", "14:07"},        // m after an hour is minutes
        {"hh:mm dd/mm", "14:07 05/03"},
        {"ddd dddd", "ter terça-feira"},
        {"mmm mmmm", "mar março"},
        {"ddddd", "05/03/2024"},
        {"dddddd", "terça-feira, 5 de março de 2024"},
        {"h:nn am/pm", "2:07 pm"},
        {"hh:nn AM/PM", "02:07 PM"},
        {"h a/p", "2 p"},
        {"h ampm", "2 PM"},
        {"s.z", "9.45"},
        {"ss.zzz", "09.045"},
        {"c", "05/03/2024 14:07:09"},
        {"t", "14:07"},
        {"tt", "14:07:09"},
        {"\"Data:\" dd", "Data: 05"},
        {"'Fab.: 'dd/mm/yy", "Fab.: 05/03/24"},
        {"", "05/03/2024 14:07:09"},
        {"x", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDateTime(QString::fromUtf8(c.mask), sample()), QString::fromUtf8(c.text)) << c.mask;
    EXPECT_EQ(formatDateTime("hh:nn am/pm", encodeTime(0, 5, 0)), "12:05 am");
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", QDateTime(QDate(2024, 12, 31), QTime(23, 0))), "31/12/2024");
}

TEST_F(DateTimeTest, ReadsTypedDates)
{
    const struct {
        const char* text;
        QDate date;
    } cases[] = {
        {"05/03/2024", QDate(2024, 3, 5)}, {" 5/3/2024 ", QDate(2024, 3, 5)}, {"05/03/24", QDate(2024, 3, 5)},
        {"05/03/75", QDate(2075, 3, 5)},  // window: from 1976 to 2075
        {"05/03/76", QDate(1976, 3, 5)},  {"05/03", QDate(2026, 3, 5)},      {"29/02/2024", QDate(2024, 2, 29)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toQDate(strToDate(QString::fromUtf8(c.text))), c.date) << c.text;

    // Refused: a blank masked-edit text, empty text, 31 February, year-first or dash-separated
    // forms, trailing characters, a missing month and day 0.
    for (const char* bad : {"  /  /    ", "", "31/02/2024", "2024-03-05", "05-03-2024", "05/03/2024x", "5/", "00/01/2024"})
        EXPECT_THROW(strToDate(QString::fromUtf8(bad)), ConvertError) << bad;
    try {
        strToDate("abc");
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.message(), "'abc' não é uma data válida");
    }
    EXPECT_EQ(strToDateDef("x", -1), -1);
}

TEST_F(DateTimeTest, ReadsTypedTimesAndDateTimes)
{
    EXPECT_DOUBLE_EQ(strToTime("14:07"), encodeTime(14, 7, 0));
    EXPECT_DOUBLE_EQ(strToTime("14:07:09.045"), encodeTime(14, 7, 9, 45));
    // PM adds 12 to the hour, 12 am is midnight (serial 0), and 13 with PM is refused.
    EXPECT_DOUBLE_EQ(strToTime("2:07 PM"), encodeTime(14, 7, 0));
    EXPECT_DOUBLE_EQ(strToTime("12:00 am"), 0);
    EXPECT_DOUBLE_EQ(strToDateTime("05/03/2024 14:07:09"), encodeDate(2024, 3, 5) + encodeTime(14, 7, 9));
    EXPECT_DOUBLE_EQ(strToDateTime("05/03/2024"), 45356);
    EXPECT_DOUBLE_EQ(strToDateTime("14:07"), encodeTime(14, 7, 0));
    try {
        strToTime("25:00");
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.message(), "'25:00' não é uma hora válida");
    }
    try {
        strToDateTime("05/03/2024 x");
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.message(), "'05/03/2024 x' não é uma data e hora válida");
    }
    EXPECT_THROW(strToTime("13:00 PM"), ConvertError);
}

TEST_F(DateTimeTest, Arithmetic)
{
    // A day past the end of the target month is clamped: 31 January gives 29 February in 2024 and
    // 28 February in 2023.
    EXPECT_EQ(toQDate(incMonth(encodeDate(2024, 1, 31))), QDate(2024, 2, 29));
    EXPECT_EQ(toQDate(incMonth(encodeDate(2023, 1, 31))), QDate(2023, 2, 28));
    EXPECT_EQ(toQDate(incMonth(encodeDate(2024, 1, 15), -2)), QDate(2023, 11, 15));
    EXPECT_EQ(toQDate(incYear(encodeDate(2024, 2, 29))), QDate(2025, 2, 28));
    EXPECT_DOUBLE_EQ(timeOf(incMonth(sample())), timeOf(sample()));
    EXPECT_EQ(toQDate(incDay(encodeDate(2024, 3, 1), 30)), QDate(2024, 3, 31));
    // Only whole days count: 05/03 14:07 back to 01/03 is about 4.59 days, giving 4, and half a
    // day gives 0.
    EXPECT_EQ(daysBetween(sample(), encodeDate(2024, 3, 1)), 4);
    EXPECT_EQ(daysBetween(encodeDate(2024, 3, 1) + 0.5, encodeDate(2024, 3, 2)), 0);
}

TEST_F(DateTimeTest, ClockCanBeFixed)
{
    EXPECT_EQ(toQDateTime(now()), QDateTime(QDate(2026, 6, 15), QTime(9, 30)));
    EXPECT_EQ(date(), encodeDate(2026, 6, 15));
    EXPECT_DOUBLE_EQ(time(), encodeTime(9, 30, 0));
    setFixedNow(QDateTime());
    // Once released, now() follows the system clock to within one second, which is 1/86400 of a
    // day.
    EXPECT_LE(std::abs(now() - fromQDateTime(QDateTime::currentDateTime())), 1.0 / 86400);
}

} // namespace
