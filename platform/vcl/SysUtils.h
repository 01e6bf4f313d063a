// Basic run-time types every unit uses: the general exception class and the conversion
// between Qt's UTF-16 strings and the 8-bit ANSI code page (Windows-1252).
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace vcl {

// Failures of use carry a fixed English message; callers compare it exactly.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
    const QString &Message() const { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A failed assertion names the unit it happened in.
[[noreturn]] void AssertFailed(const char *unit, const char *condition);
#define VCL_ASSERT(unit, condition) \
    do { if (!(condition)) ::vcl::AssertFailed(unit, #condition); } while (0)

// Windows-1252 <-> UTF-16. Characters the code page cannot hold become '?'.
QByteArray ToAnsi(const QString &text);
QString FromAnsi(const QByteArray &bytes);
QString FromAnsi(const char *bytes, qsizetype length);

// Delphi-style conversions used by forms: StrToInt raises the toolkit's conversion
// error ("'abc' is not a valid integer value") on bad text.
int StrToInt(const QString &text);
qint64 StrToInt64(const QString &text);
QString IntToStr(qint64 value);

} // namespace vcl
