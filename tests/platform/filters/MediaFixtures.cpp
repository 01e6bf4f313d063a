#include "MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fixtures {

namespace {

// Holds an exclusive lock on a file while alive.
class TFileLock {
public:
    explicit TFileLock(const QString &path) : FFile(::open(QFile::encodeName(path).constData(), O_CREAT | O_RDWR, 0644))
    {
        if (FFile >= 0)
            ::flock(FFile, LOCK_EX);
    }
    ~TFileLock()
    {
        if (FFile >= 0)
            ::close(FFile);
    }

private:
    int FFile;
};

} // namespace

QString Folder()
{
    static const QString folder = [] {
        // A folder made earlier can be named instead, so that a run under a thread checker
        // (which cannot follow the ffmpeg tool being started) starts no process.
        const QString dir = qEnvironmentVariable("PVR_FIXTURE_DIR", QStringLiteral(PVR_FIXTURE_DIR));
        QDir().mkpath(dir);
        TFileLock lock(dir + "/.lock");
        const QString done = dir + "/.done";
        if (!QFile::exists(done)) {
            QProcess script;
            script.start("/bin/sh", {QStringLiteral(PVR_FIXTURE_SCRIPT), dir + "/media"});
            if (!script.waitForFinished(300000) || script.exitCode() != 0)
                return QString();
            QFile(done).open(QIODevice::WriteOnly);
        }
        return dir + "/media";
    }();
    return folder;
}

QString Path(const char *name) { return Folder() + "/" + QString::fromUtf8(name); }

std::vector<std::uint8_t> ReferenceFrame(const QString &file, int index, const QString &filter)
{
    const QString variant = filter.isEmpty() ? QString() : QStringLiteral(".%1").arg(qHash(filter), 0, 16);
    const QString cache = QStringLiteral("%1.frame%2%3.bgra").arg(file).arg(index).arg(variant);
    QString chain = QStringLiteral("select=eq(n\\,%1)").arg(index);
    if (!filter.isEmpty())
        chain += u',' + filter;
    {
        TFileLock lock(file + ".lock");
        if (!QFile::exists(cache)) {
            QProcess ffmpeg;
            ffmpeg.start("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-i", file, "-vf", chain, "-frames:v", "1",
                                    "-f", "rawvideo", "-pix_fmt", "bgra", cache + ".part"});
            if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
                return {};
            QFile::rename(cache + ".part", cache);
        }
    }
    QFile f(cache);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

QString LineBlendFilter()
{
    // Weights of the row itself and the row below, halved: (a + b) / 2 + 0.5, truncated.
    const QString kernel = QStringLiteral("'0 0 0 0 1 0 0 1 0'");
    QString chain = QStringLiteral("convolution=");
    for (int plane = 0; plane < 4; ++plane)
        chain += QStringLiteral("%1%2m=%3:%2rdiv=0.5").arg(plane ? ":" : "").arg(plane).arg(kernel);
    return chain;
}

TDifference CompareBottomUp(const std::uint8_t *bottomUp, const std::vector<std::uint8_t> &topDown, int width, int height)
{
    TDifference d;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    if (topDown.size() != stride * static_cast<std::size_t>(height))
        return d;
    long long sum = 0;
    int worst = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t *a = bottomUp + (height - 1 - y) * stride;
        const std::uint8_t *b = topDown.data() + y * stride;
        for (std::size_t x = 0; x < stride; ++x) {
            if (x % 4 == 3)
                continue; // alpha carries nothing
            const int diff = std::abs(int(a[x]) - int(b[x]));
            sum += diff;
            worst = std::max(worst, diff);
        }
    }
    d.Max = worst;
    d.Mean = double(sum) / (double(width) * height * 3);
    return d;
}

} // namespace fixtures
