#include "ManyRun.h"

#include "ThumbnailCache.h"
#include "Thumbnailer.h"

#include "base/Mutex.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <atomic>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace thumbnailer {

namespace {

// Extensions of the recordings a folder run takes; other files (indexes, pictures, notes)
// stay out of its summary.
const QStringList kRecordingPatterns{"*.mpg", "*.mpeg", "*.m2p", "*.vob", "*.ts", "*.m2ts", "*.mts", "*.tp",
                                     "*.mp4", "*.m4v", "*.mov", "*.mkv", "*.webm", "*.avi", "*.wmv", "*.asf",
                                     "*.flv", "*.dv", "*.ogv", "*.3gp"};

TFileResult MakeOne(TThumbnailMaker &maker, const QString &input, const TOptions &options)
{
    TFileResult result;
    result.Input = input;
    TPictureText text;
    if (options.Cache) {
        const TCacheEntry entry = CacheEntryFor(input, options.BoxSize);
        result.Output = entry.Path;
        if (IsCurrent(entry)) {
            result.Status = TFileStatus::Current;
            return result;
        }
        if (!MakeCacheFolder(entry, result.Message))
            return result;
        text = CacheText(entry);
    } else {
        result.Output = QDir(options.Output).filePath(OutputNameFor(input, options));
    }
    QImage picture;
    if (maker.Make(input, picture, result.Message) && WritePicture(picture, result.Output, options, text, result.Message))
        result.Status = TFileStatus::Written;
    return result;
}

// Progress on a terminal: one line rewritten as files finish.
class TProgress {
public:
    explicit TProgress(int total) : FTotal(total), FShown(::isatty(STDERR_FILENO) == 1) {}
    ~TProgress()
    {
        if (FShown && FDone > 0)
            std::fputs("\n", stderr);
    }
    void FileDone(const QString &input)
    {
        TLockGuard lock(FLock);
        ++FDone;
        if (FShown)
            std::fprintf(stderr, "\r\033[K[%d/%d] %s", FDone, FTotal, qPrintable(QFileInfo(input).fileName()));
    }

private:
    TMutex FLock;
    const int FTotal;
    const bool FShown;
    int FDone GUARDED_BY(FLock) = 0;
};

} // namespace

bool RecordingsIn(const QString &folder, QStringList &files, QString &error)
{
    const QDir dir(folder);
    if (!dir.exists()) {
        error = QStringLiteral("%1: no such folder").arg(folder);
        return false;
    }
    if (!dir.isReadable()) {
        error = QStringLiteral("%1: cannot be read").arg(folder);
        return false;
    }
    files.clear();
    for (const QString &name : dir.entryList(kRecordingPatterns, QDir::Files | QDir::System, QDir::Name))
        files << dir.filePath(name);
    return true;
}

QString OutputNameFor(const QString &input, const TOptions &options)
{
    return QFileInfo(input).fileName() + (options.Format == "jpeg" ? QStringLiteral(".jpg") : QStringLiteral(".png"));
}

std::vector<TFileResult> MakeThumbnails(const QStringList &files, const TOptions &options)
{
    std::vector<TFileResult> results(std::size_t(files.size()));
    // Inputs of the same name from different folders would get the same picture in the
    // output folder: the first keeps it, the others fail rather than overwrite it.
    std::vector<bool> skipped(std::size_t(files.size()), false);
    if (!options.Cache) {
        QHash<QString, QString> firstByName;
        for (int i = 0; i < files.size(); ++i) {
            const QString name = OutputNameFor(files[i], options);
            if (!firstByName.contains(name)) {
                firstByName.insert(name, files[i]);
                continue;
            }
            skipped[std::size_t(i)] = true;
            results[std::size_t(i)].Input = files[i];
            results[std::size_t(i)].Message =
                QStringLiteral("%1: its picture name %2 is taken by %3").arg(files[i], name, firstByName.value(name));
        }
    }
    const int processors = int(std::max(1u, std::thread::hardware_concurrency()));
    const int workers = std::min<int>(options.Jobs > 0 ? options.Jobs : processors, std::max<int>(1, int(files.size())));
    std::atomic<int> next{0};
    TProgress progress(int(files.size()));
    const auto work = [&] {
        TThumbnailMaker maker(options);
        for (int i = next++; i < files.size(); i = next++) {
            if (!skipped[std::size_t(i)])
                results[std::size_t(i)] = MakeOne(maker, files[i], options);
            progress.FileDone(files[i]);
        }
    };
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w)
        threads.emplace_back(work);
    work(); // the calling thread is a worker too
    for (std::thread &t : threads)
        t.join();
    return results;
}

int PrintSummary(const std::vector<TFileResult> &results)
{
    int written = 0, current = 0, failed = 0;
    for (const TFileResult &r : results) {
        switch (r.Status) {
        case TFileStatus::Written:
            ++written;
            std::printf("0 written %s -> %s\n", qPrintable(r.Input), qPrintable(r.Output));
            break;
        case TFileStatus::Current:
            ++current;
            std::printf("0 current %s -> %s\n", qPrintable(r.Input), qPrintable(r.Output));
            break;
        case TFileStatus::Failed:
            ++failed;
            std::printf("1 failed %s\n", qPrintable(r.Message));
            break;
        }
    }
    std::printf("%d files: %d written, %d current, %d failed\n", int(results.size()), written, current, failed);
    return failed > 0 ? 1 : 0;
}

} // namespace thumbnailer
