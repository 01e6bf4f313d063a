#include "KeyframeFixtures.h"

#include "graph/VxDecoderChooser.h"
#include "graph/mpgConfInt.h"

#include "vcl/Canvas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <cstdlib>
#include <fcntl.h>
#include <QCryptographicHash>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace kftest {

namespace {

// The folder `dir` after the script `script` has written its recordings into it, once
// per build tree; empty when the script failed.
QString MadeFolder(const QString &dir, const QString &script)
{
    QDir().mkpath(dir);
    // Test processes run in parallel; the first one makes the files.
    const int lock = ::open(QFile::encodeName(dir + "/.lock").constData(), O_CREAT | O_RDWR, 0644);
    if (lock >= 0)
        ::flock(lock, LOCK_EX);
    const auto unlock = qScopeGuard([lock] { if (lock >= 0) ::close(lock); });
    // The marker names the script's contents, so a changed script makes the files again.
    QFile source(script);
    source.open(QIODevice::ReadOnly);
    const QString done =
        dir + "/.done-" + QString::fromLatin1(QCryptographicHash::hash(source.readAll(), QCryptographicHash::Md5).toHex());
    if (!QFile::exists(done)) {
        QProcess run;
        run.start("/bin/sh", {script, dir});
        if (!run.waitForFinished(600000) || run.exitCode() != 0)
            return QString();
        QFile(done).open(QIODevice::WriteOnly);
    }
    return dir;
}

} // namespace

QString OwnFolder()
{
    static const QString folder = MadeFolder(QStringLiteral(KEYFRAME_FIXTURE_DIR), QStringLiteral(KEYFRAME_FIXTURE_SCRIPT));
    return folder;
}

QString CodecFolder()
{
    static const QString folder = MadeFolder(QStringLiteral(CODEC_FIXTURE_DIR), QStringLiteral(CODEC_FIXTURE_SCRIPT));
    return folder;
}

void PrepareMediaSupport()
{
    static const std::unique_ptr<TBuiltInConfigLibrary> library = [] {
        auto bound = std::make_unique<TBuiltInConfigLibrary>();
        CheckFiltersPresent(filterSetsIndex, filterSetsNoIndex);
        return bound;
    }();
}

QImage ReferenceThumbnail(const QString &file, int index, int width, int height, const QString &filter)
{
    const std::vector<std::uint8_t> bgra = fixtures::ReferenceFrame(file, index, filter);
    if (bgra.empty())
        return {};
    // The reference is at the recording's own size, which ffprobe tells.
    int w = 0, h = 0;
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height", "-of",
                            "csv=p=0", file});
    if (!probe.waitForFinished(30000))
        return {};
    const QString firstLine = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().section(u'\n', 0, 0);
    const QStringList size = firstLine.split(u',', Qt::SkipEmptyParts);
    if (size.size() < 2)
        return {};
    w = size[0].toInt();
    h = size[1].toInt();
    if (static_cast<std::size_t>(w) * h * 4 != bgra.size())
        return {};
    vcl::TBitmap frame;
    frame.SetImage(QImage(bgra.data(), w, h, w * 4, QImage::Format_RGB32).copy());
    vcl::TBitmap thumb;
    thumb.SetSize(width, height);
    thumb.Canvas()->StretchDraw(vcl::TRect{0, 0, width, height}, &frame);
    return thumb.Image().convertToFormat(QImage::Format_RGB32);
}

QImage ScaledReference(const QString &file, int index, int width, int height)
{
    const std::vector<std::uint8_t> bgra =
        fixtures::ReferenceFrame(file, index, QStringLiteral("scale=%1:%2:flags=bicubic").arg(width).arg(height));
    if (bgra.size() != static_cast<std::size_t>(width) * height * 4)
        return {};
    return QImage(bgra.data(), width, height, width * 4, QImage::Format_RGB32).copy();
}

double MeanDifference(const QImage &a, const QImage &b)
{
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double total = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar *p = x.constScanLine(row);
        const uchar *q = y.constScanLine(row);
        for (int i = 0; i < x.width() * 4; ++i)
            if (i % 4 != 3)
                total += std::abs(int(p[i]) - int(q[i]));
    }
    return total / (x.width() * x.height() * 3.0);
}

QString CopyToScratch(const QString &file, const QString &scratchDir)
{
    const QString target = scratchDir + "/" + QFileInfo(file).fileName();
    QFile::remove(target);
    return QFile::copy(file, target) ? target : QString();
}

bool MakeIndex(const QString &media)
{
    const QFileInfo info(media);
    const QString index = info.path() + "/" + info.completeBaseName() + ".mlmix";
    QProcess tool;
    tool.start(QStringLiteral(MLMIX_INDEX_TOOL), {media, index});
    return tool.waitForFinished(120000) && tool.exitCode() == 0 && QFile::exists(index);
}

} // namespace kftest
