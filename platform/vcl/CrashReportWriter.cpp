#include "CrashReportWriter.h"

#include <cerrno>
#include <unistd.h>

namespace vcl {

void TReportWriter::Put(char c)
{
    if (FUsed == sizeof FBuffer)
        Flush();
    FBuffer[FUsed++] = c;
}

void TReportWriter::Text(const char *text)
{
    while (text && *text)
        Put(*text++);
}

void TReportWriter::Text(const char *text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        Put(text[i]);
}

void TReportWriter::Digits(unsigned long long value, unsigned base, int minimumDigits)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0);
    while (n < minimumDigits)
        digits[n++] = '0';
    while (n > 0)
        Put(digits[--n]);
}

void TReportWriter::Number(unsigned long long value)
{
    Digits(value, 10, 1);
}

void TReportWriter::Hex(std::uintptr_t value)
{
    Digits(value, 16, 1);
}

void TReportWriter::UtcTime(std::time_t seconds)
{
    // The civil date of a day count since 1970-01-01 (gmtime is not safe in a handler).
    const long long days = seconds / 86400;
    const long long daySeconds = seconds % 86400;
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long dayOfEra = z - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    Digits(static_cast<unsigned long long>(year), 10, 4);
    Put('-');
    Digits(static_cast<unsigned long long>(month), 10, 2);
    Put('-');
    Digits(static_cast<unsigned long long>(day), 10, 2);
    Put(' ');
    Digits(static_cast<unsigned long long>(daySeconds / 3600), 10, 2);
    Put(':');
    Digits(static_cast<unsigned long long>(daySeconds / 60 % 60), 10, 2);
    Put(':');
    Digits(static_cast<unsigned long long>(daySeconds % 60), 10, 2);
    Text(" UTC");
}

void TReportWriter::Flush()
{
    size_t done = 0;
    while (done < FUsed) {
        const ssize_t n = write(FFd, FBuffer + done, FUsed - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    FUsed = 0;
}

} // namespace vcl
