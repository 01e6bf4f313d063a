#include "DvdLibraryLog.h"

#include "base/Trace.h"

#include <cstdio>

namespace dvd {

namespace {

// The levels of both libraries are numbered alike (info, error, warn, debug).
const char *LevelName(int level)
{
    switch (level) {
    case DVD_LOGGER_LEVEL_INFO: return "info";
    case DVD_LOGGER_LEVEL_ERROR: return "error";
    case DVD_LOGGER_LEVEL_WARN: return "warning";
    case DVD_LOGGER_LEVEL_DEBUG: return "debug";
    default: return "message";
    }
}

void Log(const char *library, int level, const char *format, va_list args)
{
    if (!TraceOn(TTraceCategory::Dvd))
        return;
    char message[768];
    std::vsnprintf(message, sizeof message, format, args);
    // Their banners are boxes of several lines: kept as one line with single spaces.
    char *to = message;
    for (const char *from = message; *from; ++from) {
        const char c = *from == '\n' ? ' ' : *from;
        if (c != ' ' || (to > message && to[-1] != ' '))
            *to++ = c;
    }
    *to = '\0';
    TraceLine(TTraceCategory::Dvd, "%s %s: %s", library, LevelName(level), message);
}

void DvdReadLog(void *, dvd_logger_level_t level, const char *format, va_list args)
{
    Log("libdvdread", level, format, args);
}

void DvdNavLog(void *, dvdnav_logger_level_t level, const char *format, va_list args)
{
    Log("libdvdnav", level, format, args);
}

} // namespace

const dvd_logger_cb kDvdReadLogger{DvdReadLog};
const dvdnav_logger_cb kDvdNavLogger{DvdNavLog};

} // namespace dvd
