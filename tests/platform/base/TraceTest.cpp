// The trace channel: which categories a list of names switches on, the --trace option,
// the environment, the line format, arguments left alone while a category is off, and the
// ring of kept lines the crash report reads.
#include "base/Trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Tracing off again after each test.
class Trace : public ::testing::Test {
protected:
    void TearDown() override { TraceConfigure(""); }
};

// What TraceWriteRecent writes, through a pipe.
std::string RecentLines()
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    TraceWriteRecent(fds[1]);
    close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    return text;
}

} // namespace

TEST_F(Trace, NamesSwitchOnTheirCategoriesOnly)
{
    const struct {
        const char *Names;
        bool Known;
        std::vector<TTraceCategory> On;
        std::vector<TTraceCategory> Off;
    } cases[] = {
        {"", true, {}, {TTraceCategory::Graph, TTraceCategory::App}},
        {"dvd,graph", true, {TTraceCategory::Dvd, TTraceCategory::Graph}, {TTraceCategory::Navigator, TTraceCategory::Audio}},
        {" renderer , puller ,", true, {TTraceCategory::Renderer, TTraceCategory::Puller}, {TTraceCategory::Decoder}},
        {"all", true, {TTraceCategory::Graph, TTraceCategory::App, TTraceCategory::Drives}, {}},
        {"graph,dvdx,files", false, {TTraceCategory::Graph, TTraceCategory::Files}, {TTraceCategory::Dvd}},
        {"Graph", false, {}, {TTraceCategory::Graph}}, // names are lower case, as documented
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Names);
        std::string error;
        EXPECT_EQ(TraceConfigure(c.Names, &error), c.Known);
        if (!c.Known) {
            EXPECT_NE(error.find("unknown trace category"), std::string::npos) << error;
        }
        for (const TTraceCategory on : c.On)
            EXPECT_TRUE(TraceOn(on)) << static_cast<unsigned>(on);
        for (const TTraceCategory off : c.Off)
            EXPECT_FALSE(TraceOn(off)) << static_cast<unsigned>(off);
    }
}

TEST_F(Trace, TheOptionIsTakenOutOfTheArguments)
{
    const struct {
        std::vector<std::string> Args;
        bool Accepted;
        std::vector<std::string> Left;
        bool DvdOn;
    } cases[] = {
        {{"prog", "--trace", "dvd", "disc"}, true, {"prog", "disc"}, true},
        {{"prog", "disc", "--trace=dvd,graph"}, true, {"prog", "disc"}, true},
        {{"prog", "disc"}, true, {"prog", "disc"}, false},
        {{"prog", "--", "--trace", "dvd"}, true, {"prog", "--", "--trace", "dvd"}, false}, // a file name after "--"
        {{"prog", "--trace"}, false, {}, false},
        {{"prog", "--trace="}, false, {}, false},
        {{"prog", "--trace", "nothing"}, false, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Args[1]);
        TraceConfigure("");
        std::vector<std::string> storage = c.Args;
        std::vector<char *> argv;
        for (std::string &arg : storage)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(c.Args.size());
        testing::internal::CaptureStderr();
        EXPECT_EQ(TraceTakeOption(argc, argv.data(), "prog"), c.Accepted);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.empty(), c.Accepted) << said;
        if (!c.Accepted) {
            EXPECT_EQ(said.rfind("prog: ", 0), 0u) << said;
            continue;
        }
        EXPECT_EQ(std::vector<std::string>(argv.begin(), argv.begin() + argc), c.Left);
        EXPECT_EQ(argv[static_cast<size_t>(argc)], nullptr);
        EXPECT_EQ(TraceOn(TTraceCategory::Dvd), c.DvdOn);
        if (c.DvdOn) { // and for the modules and child processes
            EXPECT_NE(std::string(std::getenv("PVR_TRACE")).find("dvd"), std::string::npos);
        }
    }
    unsetenv("PVR_TRACE");
}

TEST_F(Trace, TheEnvironmentIsReadAtTheFirstQuestion)
{
    setenv("PVR_TRACE", "navigator,bogus", 1);
    trace_detail::gMask.store(trace_detail::kUnread);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(TraceOn(TTraceCategory::Graph));
    EXPECT_TRUE(TraceOn(TTraceCategory::Navigator));
    const std::string said = testing::internal::GetCapturedStderr();
    unsetenv("PVR_TRACE");
    EXPECT_EQ(said.rfind("PVR_TRACE: unknown trace category \"bogus\"", 0), 0u) << said;
    EXPECT_EQ(said.find("bogus", said.find("bogus") + 1), std::string::npos) << said; // said once
}

TEST_F(Trace, ALineCarriesTimeThreadAndCategory)
{
    TraceConfigure("decoder");
    testing::internal::CaptureStderr();
    std::thread worker([] {
        pthread_setname_np(pthread_self(), "trace-worker");
        PVR_TRACE(Decoder, "frame %d of %s", 7, "clip.mpg");
        PVR_TRACE(Decoder, "ends with its own newline\n");
        PVR_TRACE(Decoder, "two\nlines");
    });
    worker.join();
    const std::string said = testing::internal::GetCapturedStderr();
    const std::regex line(R"(\d\d:\d\d:\d\d\.\d{6} \[\d+ trace-worker\] decoder: frame 7 of clip\.mpg
\d\d:\d\d:\d\d\.\d{6} \[\d+ trace-worker\] decoder: ends with its own newline
\d\d:\d\d:\d\d\.\d{6} \[\d+ trace-worker\] decoder: two lines
)");
    EXPECT_TRUE(std::regex_match(said, line)) << said;
}

TEST_F(Trace, AnOffCategoryLeavesItsArgumentsUnevaluated)
{
    int evaluated = 0;
    TraceConfigure("graph");
    PVR_TRACE(Renderer, "%d", ++evaluated);
    EXPECT_EQ(evaluated, 0);
    testing::internal::CaptureStderr();
    PVR_TRACE(Graph, "%d", ++evaluated);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(evaluated, 1);
}

TEST_F(Trace, TheRingKeepsTheNewestLinesOldestFirst)
{
    TraceConfigure("app");
    testing::internal::CaptureStderr();
    for (int i = 0; i < 400; ++i)
        PVR_TRACE(App, "ring line %d.", i);
    PVR_TRACE(App, "%s", std::string(2000, 'x').c_str()); // cut on stderr and in the ring
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_LT(said.size() - said.rfind("ring line 399."), 1100u);

    const std::string kept = RecentLines();
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = kept.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(kept.substr(at, end - at));
    ASSERT_EQ(lines.size(), 320u);
    EXPECT_NE(lines[0].find("ring line 81."), std::string::npos) << lines[0];
    EXPECT_NE(lines[318].find("ring line 399."), std::string::npos) << lines[318];
    EXPECT_LT(lines[319].size(), 240u);
    EXPECT_EQ(lines[319].substr(lines[319].size() - 3), "...");
}

TEST_F(Trace, LinesOfThreadsWritingAtOnceStayWhole)
{
    TraceConfigure("player");
    testing::internal::CaptureStderr();
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([w] {
            for (int i = 0; i < 80; ++i) // 320 lines in all: the ring holds exactly these
                PVR_TRACE(Player, "writer %d line %d %s", w, i, std::string(100, static_cast<char>('a' + w)).c_str());
        });
    for (std::thread &writer : writers)
        writer.join();
    const std::string said = testing::internal::GetCapturedStderr();
    const std::regex whole(R"(\d\d:\d\d:\d\d\.\d{6} \[\d+ [^\]]*\] player: writer (\d) line \d+ (a{100}|b{100}|c{100}|d{100}))");
    for (const std::string &text : {said, RecentLines()}) {
        int lines = 0;
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1, ++lines)
            EXPECT_TRUE(std::regex_match(text.substr(at, end - at), whole)) << text.substr(at, end - at);
        EXPECT_EQ(lines, 320);
    }
}
