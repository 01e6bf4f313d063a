#include "settings/IniValueText.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace {

const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;
// 1 January of year 1 and 31 December 9999: the days a four-digit year can name.
constexpr qint64 kFirstDay = -693593;
constexpr qint64 kLastDay = 2958465;

struct TDayAndTime {
    qint64 Day;
    qint64 Ms;
};

// The day is the whole part, the time of day the fraction's size, rounded to the
// millisecond (so negative values count the time forward from their day's midnight).
std::optional<TDayAndTime> Split(TDateTime value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double whole = std::trunc(value);
    if (whole < kFirstDay || whole > kLastDay)
        return std::nullopt;
    TDayAndTime dt{static_cast<qint64>(whole), std::llround(std::fabs(value - whole) * kMsPerDay)};
    if (dt.Ms >= kMsPerDay) { // rounded up to the next midnight
        dt.Ms -= kMsPerDay;
        dt.Day += 1;
    }
    return dt;
}

TDateTime Combine(qint64 day, qint64 ms)
{
    const double time = static_cast<double>(ms) / kMsPerDay;
    return day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
}

// Rewrites each run of one unquoted letter of a Qt date or time format through
// replace(letter, run); quoted literals pass unchanged.
template <typename F>
QString RewriteFields(const QString &format, F replace)
{
    QString out;
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = format[i];
        qsizetype j = i + 1;
        if (c == u'\'') {
            while (j < n && !(format[j] == u'\'' && (j + 1 >= n || format[j + 1] != u'\'')))
                j += format[j] == u'\'' ? 2 : 1;
            j = std::min(j + 1, n);
            out += format.sliced(i, j - i);
        } else {
            while (j < n && format[j] == c)
                ++j;
            out += replace(c, format.sliced(i, j - i));
        }
        i = j;
    }
    return out;
}

QString Quoted(const QString &literal)
{
    QString q = literal;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

// The short date format with a full year, so no century is lost on the way back.
QString DateFormat(const QLocale &locale)
{
    return RewriteFields(locale.dateFormat(QLocale::ShortFormat), [](QChar c, const QString &run) {
        return c == u'y' ? QStringLiteral("yyyy") : run;
    });
}

bool IsAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x80; });
}

// The long time format without its time zone (a time of day has none) and, when asked,
// with milliseconds after the seconds. Qt's parser overruns its buffer on upper-cased
// day-period words outside ASCII (ee_GH's "ŊDI", for one), so those are kept in the
// locale's own lower case.
QString TimeFormat(const QLocale &locale, bool withMs)
{
    const QString decimal = Quoted(locale.decimalPoint());
    const bool asciiDayPeriods = IsAscii(locale.amText()) && IsAscii(locale.pmText());
    return RewriteFields(locale.timeFormat(QLocale::LongFormat),
                         [&](QChar c, const QString &run) {
                             if (c == u't')
                                 return QString();
                             if (c == u'A' && !asciiDayPeriods)
                                 return run.toLower();
                             if (c == u's' && withMs)
                                 return run + decimal + QStringLiteral("zzz");
                             return run;
                         })
        .trimmed();
}

// Qt cannot read back every locale's text (signs wrapped in direction marks, day-period
// words holding blanks, digits outside the basic plane), and a file's encoding cannot
// hold every locale's characters. Each text is therefore read back as it is written and
// offered to the caller's Fits; one that fails either is written in the neutral form.
const QString kNeutralDate = QStringLiteral("yyyy-MM-dd");
const QString kNeutralTime = QStringLiteral("HH:mm:ss");
const QString kNeutralTimeMs = QStringLiteral("HH:mm:ss.zzz");

bool Fit(const TTextFits &fits, const QString &text)
{
    return !fits || fits(text);
}

// Same value, and for zero the same sign: Qt prints negative zero as "0".
bool SameFloat(double a, double b)
{
    return (a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b));
}

std::optional<qint64> DayFromText(const QLocale &locale, const QString &text)
{
    QDate d = locale.toDate(text, DateFormat(locale));
    if (!d.isValid())
        d = QLocale::c().toDate(text, kNeutralDate);
    if (!d.isValid())
        return std::nullopt;
    return kEpoch.daysTo(d);
}

std::optional<qint64> MsFromText(const QLocale &locale, const QString &text)
{
    QTime t = locale.toTime(text, TimeFormat(locale, true));
    if (!t.isValid())
        t = locale.toTime(text, TimeFormat(locale, false));
    if (!t.isValid())
        t = QLocale::c().toTime(text, kNeutralTimeMs);
    if (!t.isValid())
        t = QLocale::c().toTime(text, kNeutralTime);
    if (!t.isValid())
        return std::nullopt;
    return t.msecsSinceStartOfDay();
}

QString DayText(const QLocale &locale, qint64 day, const TTextFits &fits)
{
    const QDate date = kEpoch.addDays(day);
    const QString text = locale.toString(date, DateFormat(locale));
    if (Fit(fits, text) && DayFromText(locale, text) == day)
        return text;
    return QLocale::c().toString(date, kNeutralDate);
}

QString MsText(const QLocale &locale, qint64 ms, const TTextFits &fits)
{
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
    const bool withMs = ms % 1000 != 0;
    const QString text = locale.toString(time, TimeFormat(locale, withMs));
    if (Fit(fits, text) && MsFromText(locale, text) == ms)
        return text;
    return QLocale::c().toString(time, withMs ? kNeutralTimeMs : kNeutralTime);
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

std::optional<int> IntegerFromText(const QString &Text)
{
    if (Text.size() >= 3 && Text[0] == u'0' && (Text[1] == u'x' || Text[1] == u'X')) {
        quint64 v = 0;
        for (qsizetype i = 2; i < Text.size(); ++i) {
            const int hex = HexDigit(Text[i]);
            if (hex < 0)
                return std::nullopt;
            v = v * 16 + static_cast<quint64>(hex);
            if (v > 0xFFFFFFFFu)
                return std::nullopt;
        }
        return static_cast<int>(static_cast<quint32>(v));
    }
    bool ok = false;
    const int v = Text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

QString FloatToText(double Value, const TTextFits &Fits)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    QString text = locale.toString(Value, 'g', QLocale::FloatingPointShortest);
    if (Value == 0 && std::signbit(Value))
        text = locale.negativeSign() + text;
    bool ok = false;
    const double back = locale.toDouble(text, &ok);
    if (ok && SameFloat(back, Value) && Fit(Fits, text))
        return text;
    return Value == 0 && std::signbit(Value) ? QStringLiteral("-0")
                                             : QLocale::c().toString(Value, 'g', QLocale::FloatingPointShortest);
}

std::optional<double> FloatFromText(const QString &Text)
{
    bool ok = false;
    double v = QLocale().toDouble(Text, &ok);
    if (!ok)
        v = QLocale::c().toDouble(Text, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString DateToText(TDateTime Value, const TTextFits &Fits)
{
    const auto dt = Split(Value);
    return dt ? DayText(QLocale(), dt->Day, Fits) : QString();
}

std::optional<TDateTime> DateFromText(const QString &Text)
{
    const auto day = DayFromText(QLocale(), Text);
    if (!day)
        return std::nullopt;
    return static_cast<double>(*day);
}

QString TimeToText(TDateTime Value, const TTextFits &Fits)
{
    const auto dt = Split(Value);
    return dt ? MsText(QLocale(), dt->Ms, Fits) : QString();
}

std::optional<TDateTime> TimeFromText(const QString &Text)
{
    const auto ms = MsFromText(QLocale(), Text);
    if (!ms)
        return std::nullopt;
    return Combine(0, *ms);
}

QString DateTimeToText(TDateTime Value, const TTextFits &Fits)
{
    const auto dt = Split(Value);
    if (!dt)
        return QString();
    const QLocale locale;
    QString text = DayText(locale, dt->Day, Fits);
    if (dt->Ms != 0)
        text += u' ' + MsText(locale, dt->Ms, Fits);
    return text;
}

std::optional<TDateTime> DateTimeFromText(const QString &Text)
{
    const QLocale locale;
    if (const auto day = DayFromText(locale, Text))
        return static_cast<double>(*day);
    // The date format itself may hold blanks, so each blank is tried as the separator.
    for (qsizetype i = Text.indexOf(u' '); i >= 0; i = Text.indexOf(u' ', i + 1)) {
        const auto day = DayFromText(locale, Text.first(i));
        if (!day)
            continue;
        if (const auto ms = MsFromText(locale, Text.sliced(i + 1)))
            return Combine(*day, *ms);
    }
    return std::nullopt;
}

TDateTime NowAsDateTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    return Combine(kEpoch.daysTo(now.date()), now.time().msecsSinceStartOfDay());
}

QString BytesToHex(const QByteArray &Bytes)
{
    return QString::fromLatin1(Bytes.toHex().toUpper());
}

std::optional<QByteArray> BytesFromHex(const QString &Text)
{
    if (Text.size() % 2 != 0)
        return std::nullopt;
    for (const QChar c : Text)
        if (HexDigit(c) < 0)
            return std::nullopt;
    return QByteArray::fromHex(Text.toLatin1());
}
