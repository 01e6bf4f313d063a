// Text forms of typed values: exact round trips in every locale Qt knows.
#include "settings/IniValueText.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kMsPerDay = 86400000.0;

// A date-time as the component builds one: whole days plus milliseconds of the day.
TDateTime At(qint64 day, qint64 ms)
{
    return day >= 0 ? day + ms / kMsPerDay : day - ms / kMsPerDay;
}

class TLocaleGuard {
public:
    TLocaleGuard() = default;
    ~TLocaleGuard() { QLocale::setDefault(FSaved); }
    TLocaleGuard(const TLocaleGuard &) = delete;
    TLocaleGuard &operator=(const TLocaleGuard &) = delete;

private:
    QLocale FSaved;
};

TEST(SettingsValueText, IntegersAreDecimalOrHexadecimal)
{
    const struct {
        const char *text;
        std::optional<int> value;
    } cases[] = {
        {"42", 42},          {"-17", -17},          {"0x1F", 31},         {"0X1f", 31},
        {"0xFFFFFFFF", -1},  {"0x100000000", {}},   {"0x", {}},           {"0xg", {}},
        {"12abc", {}},       {"yes", {}},           {"", {}},             {"2147483648", {}},
        {"-2147483648", INT32_MIN},                 {"00x1", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IntegerFromText(c.text), c.value) << c.text;
}

TEST(SettingsValueText, BytesAreUpperCaseHexPairs)
{
    EXPECT_EQ(BytesToHex(QByteArray("\x00\x1f\xab\xff", 4)), "001FABFF");
    EXPECT_EQ(BytesFromHex("001fABff"), QByteArray("\x00\x1f\xab\xff", 4));
    EXPECT_EQ(BytesFromHex(""), QByteArray());
    EXPECT_FALSE(BytesFromHex("ABC").has_value());
    EXPECT_FALSE(BytesFromHex("zz").has_value());
    EXPECT_FALSE(BytesFromHex("AB CD").has_value());
}

TEST(SettingsValueText, TextsFollowTheUserLocale)
{
    TLocaleGuard guard;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FloatToText(1234.5), "1234.5");
    EXPECT_EQ(FloatToText(0.1), "0.1");
    EXPECT_EQ(DateToText(45000.75), "3/15/2023");
    EXPECT_EQ(TimeToText(45000.75), "6:00:00 PM");
    EXPECT_EQ(DateTimeToText(45000.75), "3/15/2023 6:00:00 PM");
    EXPECT_EQ(DateTimeToText(45000.0), "3/15/2023"); // midnight leaves the time out
    EXPECT_EQ(TimeToText(At(0, 1234)), "12:00:01.234 AM");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FloatToText(1234.5), "1234,5");
    EXPECT_EQ(FloatFromText("0,25"), 0.25);
    EXPECT_FALSE(FloatFromText("abc").has_value());
    EXPECT_EQ(DateToText(45000.75), "15.03.2023");
    EXPECT_EQ(TimeToText(45000.75), "18:00:00");
    EXPECT_EQ(DateFromText("15.03.2023"), 45000.0);
    EXPECT_FALSE(DateFromText("15/03/2023").has_value());
}

TEST(SettingsValueText, EveryLocaleReadsBackWhatItWrote)
{
    TLocaleGuard guard;
    const double floats[] = {0.0,   0.1,    0.1 + 0.2,         -1234567.891, 1e300,  -2.5e-300,
                             1e15,  123456789012345678.0,      std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(), 3.0, -0.5,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    const struct {
        qint64 day, ms;
    } dates[] = {{0, 0},    {45000, 0},      {45000, 43200000}, {45000, 1234},          {45000, 86399999},
                 {-1, 21600000}, {-693593, 0}, {2958465, 86399999}, {1, 1}};
    const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 100);
    for (const QLocale &locale : locales) {
        QLocale::setDefault(locale);
        const std::string name = locale.name().toStdString();
        for (const double v : floats)
            EXPECT_EQ(FloatFromText(FloatToText(v)), v) << name << " " << FloatToText(v).toStdString();
        EXPECT_TRUE(std::isnan(FloatFromText(FloatToText(std::nan(""))).value_or(0))) << name;
        for (const auto &d : dates) {
            const TDateTime v = At(d.day, d.ms);
            EXPECT_EQ(DateFromText(DateToText(v)), d.day) << name << " " << DateToText(v).toStdString();
            EXPECT_EQ(TimeFromText(TimeToText(v)), d.ms / kMsPerDay) << name << " " << TimeToText(v).toStdString();
            EXPECT_EQ(DateTimeFromText(DateTimeToText(v)), v) << name << " " << DateTimeToText(v).toStdString();
        }
    }
}

TEST(SettingsValueText, DateTimesKeepTheMillisecond)
{
    // A value between two milliseconds comes back as the nearer one; the last moment of
    // a day rounds into the next day.
    EXPECT_EQ(DateTimeFromText(DateTimeToText(At(45000, 1234) + 0.1 / kMsPerDay)), At(45000, 1234));
    EXPECT_EQ(DateTimeToText(45000.9999999999), DateToText(45001));
    EXPECT_EQ(DateTimeToText(-1.9999999999), DateToText(0)); // 29 Dec 1899 23:59:59.99999
    EXPECT_TRUE(DateTimeToText(std::nan("")).isEmpty());
    EXPECT_TRUE(DateToText(1e12).isEmpty());
}

} // namespace
