// navidisc as a user meets it, measured on the screen: from process start until the disc's
// first menu picture is on the screen, and from a key until the picture it asks for (Enter
// on the menu's first button to the title, the next chapter, Pause until the picture stands
// still, Play until it moves again). The screen is grabbed from the X server every few
// milliseconds, so only what is really shown counts. Beside it, in the same rounds, ffplay
// from process start to the title's first picture on the screen.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tools/bench/navidisc/pvr_navidisc_screen_bench [rounds] [folder] [navidisc]
//
// The folder is one made by make_bench_disc.sh; without one (or with "-") it is made first.
// The last argument measures another build of navidisc, an older one say. Keys are sent
// with xdotool, whose own start (a few milliseconds) is inside every key figure.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double Ms(TClock::time_point from, TClock::time_point to) { return std::chrono::duration<double, std::milli>(to - from).count(); }

double Median(std::vector<double> v)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

enum class TColour { None, Navy, Red, Green, Blue };

// What a grab shows: the colour that fills the picture, and where the white bar crosses it
// (-1 without a bar).
struct TPicture {
    TColour Colour = TColour::None;
    double BarX = -1;
};

TColour ClassOf(QRgb p)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    if (r < 60 && g < 60 && b >= 90 && b < 180) return TColour::Navy;
    if (r > 170 && g < 80 && b < 80) return TColour::Red;
    if (g > 130 && r < 80 && b < 80) return TColour::Green;
    if (b >= 200 && r < 80 && g < 80) return TColour::Blue;
    return TColour::None;
}

TPicture Read(const QImage &image)
{
    constexpr int kStep = 4;
    int counts[5] = {};
    for (int y = 0; y < image.height(); y += kStep) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += kStep) ++counts[static_cast<int>(ClassOf(row[x]))];
    }
    TPicture picture;
    int best = 0;
    for (int c = 1; c < 5; ++c)
        if (counts[c] > best) best = counts[c], picture.Colour = static_cast<TColour>(c);
    if (best < 2000) return {};
    if (picture.Colour == TColour::Navy) return picture;
    // The bar: white columns on the rows that carry the picture's colour.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); y += kStep) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += kStep)
            if (ClassOf(row[x]) == picture.Colour)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
    const int y = (top + bottom) / 2;
    const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    double sum = 0;
    int whites = 0;
    for (int x = std::max(0, left - 48); x <= std::min(image.width() - 1, right + 48); ++x)
        if (qRed(row[x]) > 200 && qGreen(row[x]) > 200 && qBlue(row[x]) > 200) sum += x, ++whites;
    if (whites > 0) picture.BarX = sum / whites;
    return picture;
}

TPicture Grab()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // The player's window lies at the centre of the screen: its neighbourhood is enough.
    const QRect area(screen->geometry().center() - QPoint(400, 330), QSize(800, 660));
    return Read(screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage());
}

// Grabs until `wanted` holds for a grab; the time of that grab, or nothing after `limitMs`.
std::optional<TClock::time_point> WaitFor(const std::function<bool(const TPicture &)> &wanted, double limitMs = 10000)
{
    const auto start = TClock::now();
    while (Ms(start, TClock::now()) < limitMs) {
        const TPicture picture = Grab();
        const auto when = TClock::now();
        if (wanted(picture)) return when;
        QThread::usleep(500);
    }
    return std::nullopt;
}

void Key(const char *keys)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)});
}

void Focus()
{
    QProcess::execute(QStringLiteral("xdotool"),
                      {"search", "--sync", "--onlyvisible", "--name", "^Form2$", "windowfocus", "--sync"});
}

void Settle(int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }

struct TFigures {
    std::vector<double> FirstPicture, ToTitle, NextChapter, Pause, Play, Peer;
};

void NavidiscRound(const QString &program, const QString &volume, TFigures &f)
{
    QProcess player;
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto start = TClock::now();
    player.start(program, {volume});
    const auto menu = WaitFor([](const TPicture &p) { return p.Colour == TColour::Navy; });
    if (!menu) {
        std::fprintf(stderr, "navidisc showed no menu\n");
        player.kill();
        player.waitForFinished();
        return;
    }
    f.FirstPicture.push_back(Ms(start, *menu));
    Settle(300);
    Focus();

    auto timed = [&](const char *keys, const std::function<bool(const TPicture &)> &wanted, std::vector<double> &into) {
        const auto pressed = TClock::now();
        Key(keys);
        if (const auto shown = WaitFor(wanted)) into.push_back(Ms(pressed, *shown));
    };
    timed("Return", [](const TPicture &p) { return p.Colour == TColour::Red; }, f.ToTitle);
    Settle(1500);
    timed("ctrl+alt+n", [](const TPicture &p) { return p.Colour == TColour::Green; }, f.NextChapter);
    Settle(800);

    // Pause: the last grab that still differs from the picture that then stands.
    {
        const auto pressed = TClock::now();
        Key("ctrl+a");
        double last = Grab().BarX;
        auto changed = TClock::now();
        const auto watching = TClock::now();
        while (Ms(watching, TClock::now()) < 1000) {
            const double x = Grab().BarX;
            if (x != last) last = x, changed = TClock::now();
            QThread::usleep(500);
        }
        f.Pause.push_back(std::max(0.0, Ms(pressed, changed)));
    }
    const double still = Grab().BarX;
    timed("ctrl+p", [still](const TPicture &p) { return p.BarX >= 0 && p.BarX != still; }, f.Play);

    player.terminate();
    if (!player.waitForFinished(5000)) {
        player.kill();
        player.waitForFinished();
    }
}

void PeerRound(const QString &title, TFigures &f)
{
    QProcess peer;
    const auto start = TClock::now();
    peer.start(QStringLiteral("ffplay"), {"-loglevel", "quiet", "-an", "-x", "512", "-y", "288", "-i", title});
    if (const auto shown = WaitFor([](const TPicture &p) { return p.Colour == TColour::Red; }))
        f.Peer.push_back(Ms(start, *shown));
    peer.kill();
    peer.waitForFinished();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "no DISPLAY: run under an X server (xvfb-run -a ...)\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir temporary;
    const bool made = argc > 2 && std::strcmp(argv[2], "-") != 0;
    const QString folder = made ? QString::fromLocal8Bit(argv[2]) : temporary.path() + "/disc";
    if (!made && QProcess::execute("/bin/sh", {QStringLiteral(PVR_BENCH_DISC_SCRIPT), folder}) != 0) {
        std::fprintf(stderr, "the DVD volume could not be made\n");
        return 1;
    }
    // navidisc keeps its settings beside itself: a copy in a folder of its own, with the
    // filter choices stored, so no start-up message stands in the way.
    const QString program = temporary.filePath(QStringLiteral("navidisc"));
    QFile::copy(argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral(PVR_NAVIDISC), program);
    QFile settings(temporary.filePath(QStringLiteral("navidisc.ini")));
    if (!settings.open(QIODevice::WriteOnly) ||
        settings.write("[StartUp]\nVideoFilterIndex=1\nAudioFilterIndex=1\n") <= 0) {
        std::fprintf(stderr, "the settings file could not be written\n");
        return 1;
    }
    settings.close();

    TFigures f;
    for (int i = 0; i < rounds; ++i) {
        NavidiscRound(program, folder + "/DVD", f);
        PeerRound(folder + "/title.mpg", f);
    }
    std::printf("navidisc on screen, %d rounds (medians, ms)\n", rounds);
    std::printf("  process start to first menu picture   %8.1f\n", Median(f.FirstPicture));
    std::printf("  Enter on the menu to the title        %8.1f\n", Median(f.ToTitle));
    std::printf("  next chapter to its picture           %8.1f\n", Median(f.NextChapter));
    std::printf("  Pause to a still picture              %8.1f\n", Median(f.Pause));
    std::printf("  Play to a moving picture              %8.1f\n", Median(f.Play));
    std::printf("  ffplay: process start to first picture %7.1f\n", Median(f.Peer));
    return 0;
}
