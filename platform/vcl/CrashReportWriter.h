// TReportWriter: the crash reporter's output, usable inside a signal handler. It formats
// text, numbers and times into a buffer of its own, without allocating, and writes the
// buffer to a file descriptor with write(2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace vcl {

class TReportWriter {
public:
    explicit TReportWriter(int fd) : FFd(fd) {}
    ~TReportWriter() { Flush(); }
    TReportWriter(const TReportWriter &) = delete;
    TReportWriter &operator=(const TReportWriter &) = delete;

    int Fd() const { return FFd; }
    void Text(const char *text);
    void Text(const char *text, size_t length);
    void Number(unsigned long long value);
    void Hex(std::uintptr_t value);
    // "YYYY-MM-DD hh:mm:ss UTC".
    void UtcTime(std::time_t seconds);
    void Flush();

private:
    void Put(char c);
    void Digits(unsigned long long value, unsigned base, int minimumDigits);

    int FFd;
    char FBuffer[512];
    size_t FUsed = 0;
};

} // namespace vcl
