// Text forms of the typed settings values. Numbers, dates and times follow the user's
// locale (QLocale()) and read back exactly what was written on the same machine: floats
// in their shortest round-trip form (negative zero keeps its sign), times to the
// millisecond, years always in full.
//
// A locale text that would not read back, or that the caller's Fits refuses (a file
// encoding that cannot hold its characters), is written in a neutral ASCII form instead:
// C-locale numbers, ISO dates, 24-hour times. Reading tries the locale, then that form.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// Whether a text can be stored as it is; an empty function takes every text.
using TTextFits = std::function<bool(const QString &)>;

// Days since 30 December 1899; the fraction is the time of day.
using TDateTime = double;

// Decimal; a text of three or more characters beginning "0x" or "0X" is hexadecimal
// (up to 32 bits, taken as the bit pattern of a signed value).
std::optional<int> IntegerFromText(const QString &Text);

QString FloatToText(double Value, const TTextFits &Fits = {});
std::optional<double> FloatFromText(const QString &Text);

// The locale's short date of the value's day.
QString DateToText(TDateTime Value, const TTextFits &Fits = {});
std::optional<TDateTime> DateFromText(const QString &Text);
// The locale's long time of the value's time of day.
QString TimeToText(TDateTime Value, const TTextFits &Fits = {});
std::optional<TDateTime> TimeFromText(const QString &Text);
// Short date, a blank, long time; only the date at exactly midnight.
QString DateTimeToText(TDateTime Value, const TTextFits &Fits = {});
std::optional<TDateTime> DateTimeFromText(const QString &Text);

TDateTime NowAsDateTime();

// Two upper-case hexadecimal digits per byte; reading takes either case and fails on
// anything but whole pairs of digits.
QString BytesToHex(const QByteArray &Bytes);
std::optional<QByteArray> BytesFromHex(const QString &Text);
