// What a trace statement costs while its category is off: a loop that does a little work
// per pass (a sample's bookkeeping: a checksum step over a small buffer) runs once plain
// and once with a PVR_TRACE in every pass, alternating, and the median pass time of each
// is reported, with their difference per statement. For scale, the last line gives the
// cost of a line that is written (to /dev/null), which only a switched-on category pays.
//
// Usage: trace_bench [runs]   (default 9; the median run is reported)
#include "base/Trace.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr long kPasses = 50'000'000;

// The work of one pass: a few dependent steps the compiler cannot fold away.
inline std::uint64_t Step(std::uint64_t sum, long pass, const std::uint8_t *bytes)
{
    return (sum ^ bytes[pass & 63]) * 0x100000001b3ull + static_cast<std::uint64_t>(pass);
}

[[gnu::noinline]] std::uint64_t Plain(const std::uint8_t *bytes, long passes)
{
    std::uint64_t sum = 0xcbf29ce484222325ull;
    for (long pass = 0; pass < passes; ++pass)
        sum = Step(sum, pass, bytes);
    return sum;
}

[[gnu::noinline]] std::uint64_t Traced(const std::uint8_t *bytes, long passes)
{
    std::uint64_t sum = 0xcbf29ce484222325ull;
    for (long pass = 0; pass < passes; ++pass) {
        sum = Step(sum, pass, bytes);
        PVR_TRACE(Splitter, "pass %ld, sum %llx", pass, static_cast<unsigned long long>(sum));
    }
    return sum;
}

double NanosecondsPerPass(std::uint64_t (*loop)(const std::uint8_t *, long), const std::uint8_t *bytes, long passes,
                          std::uint64_t &sink)
{
    const auto start = Clock::now();
    sink ^= loop(bytes, passes);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(passes);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::uint8_t bytes[64];
    for (int i = 0; i < 64; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);

    TraceConfigure("graph"); // some category on, as in a traced run, but not the loop's
    std::uint64_t sink = 0;
    std::vector<double> plain, traced;
    for (int run = 0; run < runs; ++run) {
        plain.push_back(NanosecondsPerPass(Plain, bytes, kPasses, sink));
        traced.push_back(NanosecondsPerPass(Traced, bytes, kPasses, sink));
    }
    const double plainNs = Median(plain), tracedNs = Median(traced);
    std::printf("passes per run:                  %ld (median of %d runs)\n", kPasses, runs);
    std::printf("plain loop:                      %.3f ns a pass\n", plainNs);
    std::printf("with a trace statement, off:     %.3f ns a pass\n", tracedNs);
    std::printf("cost of the statement when off:  %.3f ns\n", tracedNs - plainNs);

    // A written line, for scale: stderr to /dev/null for the length of it.
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    TraceConfigure("splitter");
    constexpr long kLines = 200'000;
    const double onNs = NanosecondsPerPass(Traced, bytes, kLines, sink);
    dup2(saved, STDERR_FILENO);
    close(null);
    close(saved);
    std::printf("with the category on (to /dev/null): %.0f ns a line\n", onNs);
    return sink == 42 ? 1 : 0; // keeps the loops' results alive
}
