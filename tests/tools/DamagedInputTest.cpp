// The indexing and disc identification tools on a corpus of damaged inputs, run as users
// run them, one process per input: every run ends within its bound; what gives no result
// exits 1 with a message saying why; a failing write is never reported as success and
// never costs the index that was there.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

QTemporaryDir *Corpus = nullptr;

QString In(const QString &name) { return Corpus->filePath(name); }

struct TRun {
    bool Finished = false;
    int Exit = -1;
    QString Out, Err;
};

// Runs a tool for at most 30 s; `limitFileSize` makes every write past 1 KB fail in it,
// as a full disk does.
TRun RunTool(const QString &program, const QStringList &args, bool limitFileSize = false)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", In("config")); // the disc tool's own drive list
    process.setProcessEnvironment(env);
    if (limitFileSize)
        process.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1024, 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    process.start(program, args);
    TRun run;
    run.Finished = process.waitForFinished(30000);
    if (!run.Finished) {
        process.kill();
        process.waitForFinished();
    }
    run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.Err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

QByteArray Contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DamagedInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Corpus = new QTemporaryDir;
        ASSERT_TRUE(Corpus->isValid());
        ASSERT_EQ(QProcess::execute("/bin/sh", {CORPUS_SCRIPT, Corpus->path()}), 0);
        ASSERT_TRUE(QDir().mkpath(In("config")));
        ASSERT_TRUE(QDir().mkpath(In("out")));
    }
    static void TearDownTestSuite()
    {
        delete Corpus;
        Corpus = nullptr;
    }
};

TEST_F(DamagedInputTest, TheIndexerIndexesWhatDecodesAndReportsEveryFailure)
{
    const struct {
        const char *name;
        QStringList args;
        int exit;
        const char *says; // in the output on success, in the message otherwise
        int minFrames;
        const char *skipped; // the one line on stderr on success; null: stderr stays empty
    } cases[] = {
        {"a whole recording", {In("rec.mpg"), In("out/rec.mlmix")}, 0, "50 frames", 50, nullptr},
        {"a transport stream followed by 256 KB of zeros", {In("zeros.ts"), In("out/zeros.mlmix")}, 0, "50 frames", 50,
         "skipped in zeros.ts: "},
        {"MJPEG with three damaged frames", {In("damaged.avi"), In("out/damaged.mlmix")}, 0, "frames", 45,
         "skipped in damaged.avi: "},
        {"MPEG-2 with three damaged stretches", {In("damaged.mpg"), In("out/damaged-mpg.mlmix")}, 0, "frames", 40,
         "skipped in damaged.mpg: "},
        {"an empty file", {In("empty.mpg"), In("out/x.mlmix")}, 1, "empty.mpg", 0, nullptr},
        {"a text file", {In("text.mpg"), In("out/x.mlmix")}, 1, "text.mpg", 0, nullptr},
        {"a named pipe as the recording", {In("pipe.mpg"), In("out/x.mlmix")}, 1, "not a regular file", 0, nullptr},
        {"a named pipe as the index", {In("rec.mpg"), In("pipe.mlmix")}, 1, "No such device or address", 0, nullptr},
        {"a device that is always full", {In("rec.mpg"), "/dev/full"}, 1, "No space left on device", 0, nullptr},
        {"a missing folder", {In("rec.mpg"), In("out/none/x.mlmix")}, 1, "No such file or directory", 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run = RunTool(MLMIX_INDEX_TOOL, c.args);
        ASSERT_TRUE(run.Finished);
        EXPECT_EQ(run.Exit, c.exit) << run.Err.toStdString();
        EXPECT_TRUE((c.exit == 0 ? run.Out : run.Err).contains(c.says)) << run.Out.toStdString() << run.Err.toStdString();
        // FFmpeg's own lines ("[mjpeg @ 0x...] error dc") stay out of the tool's messages.
        EXPECT_FALSE(run.Err.contains(" @ 0x")) << run.Err.toStdString();
        if (c.exit == 0) {
            const QRegularExpressionMatch frames = QRegularExpression("(\\d+) frames").match(run.Out);
            EXPECT_GE(frames.captured(1).toInt(), c.minFrames);
            if (c.skipped) {
                EXPECT_TRUE(run.Err.startsWith(QStringLiteral("mlmix-index: ") + c.skipped) && run.Err.count('\n') == 1)
                    << run.Err.toStdString();
            } else {
                EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
            }
        } else {
            EXPECT_EQ(run.Err.count('\n'), 1) << run.Err.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(In("out/x.mlmix")));
}

// Asked for, FFmpeg's own lines come through the trace, and the result is the same.
TEST_F(DamagedInputTest, TheIndexerTracesFFmpegsLinesWhenAsked)
{
    const TRun run = RunTool(MLMIX_INDEX_TOOL, {"--trace", "decoder", In("damaged.avi"), In("out/traced.mlmix")});
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Exit, 0);
    EXPECT_TRUE(run.Err.contains(QRegularExpression("decoder: FFmpeg: \\[mjpeg @ 0x[0-9a-f]+\\] "))) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains("mlmix-index: skipped in damaged.avi: ")) << run.Err.toStdString();
    EXPECT_FALSE(Contents(In("out/traced.mlmix")).isEmpty());
}

TEST_F(DamagedInputTest, AFullDiskKeepsTheOldIndex)
{
    const QString index = In("out/full.mlmix");
    ASSERT_EQ(RunTool(MLMIX_INDEX_TOOL, {In("rec.mpg"), index}).Exit, 0);
    const QByteArray old = Contents(index);
    ASSERT_GT(old.size(), 1024); // larger than the writes the limit lets through
    const QStringList before = QDir(In("out")).entryList(QDir::Files | QDir::Hidden);

    const TRun run = RunTool(MLMIX_INDEX_TOOL, {In("zeros.ts"), index}, true);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Exit, 1);
    EXPECT_TRUE(run.Err.contains("File too large")) << run.Err.toStdString();
    EXPECT_EQ(Contents(index), old);
    EXPECT_EQ(QDir(In("out")).entryList(QDir::Files | QDir::Hidden), before); // nothing left beside it
}

// A small file system of its own, mounted for the test where the machine lets it (as root
// with the right to mount); unmounted when done.
class TSmallFileSystem {
public:
    explicit TSmallFileSystem(const QString &folder) : FFolder(folder)
    {
        QDir().mkpath(folder);
        FMounted = QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", folder}) == 0;
    }
    ~TSmallFileSystem()
    {
        if (FMounted)
            QProcess::execute("umount", {"-l", FFolder});
    }
    TSmallFileSystem(const TSmallFileSystem &) = delete;
    TSmallFileSystem &operator=(const TSmallFileSystem &) = delete;
    bool Mounted() const { return FMounted; }

private:
    QString FFolder;
    bool FMounted = false;
};

TEST_F(DamagedInputTest, ARealFullDiskKeepsTheOldIndex)
{
    const TSmallFileSystem disk(In("disk"));
    if (!disk.Mounted())
        GTEST_SKIP() << "this machine does not let the test mount a file system";
    const QString index = In("disk/rec.mlmix");
    ASSERT_EQ(RunTool(MLMIX_INDEX_TOOL, {In("rec.mpg"), index}).Exit, 0);
    const QByteArray old = Contents(index);
    // Fill what is left, so the new index finds no room.
    QFile filler(In("disk/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(512, 'f');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();

    const TRun run = RunTool(MLMIX_INDEX_TOOL, {In("zeros.ts"), index});
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Exit, 1);
    EXPECT_TRUE(run.Err.contains("No space left on device")) << run.Err.toStdString();
    EXPECT_EQ(Contents(index), old);
    EXPECT_EQ(QDir(In("disk")).entryList(QDir::Files | QDir::Hidden), (QStringList{"filler", "rec.mlmix"}));
}

TEST_F(DamagedInputTest, TheDiscToolGivesNoIdForImpossibleOrUnreadableDiscs)
{
    const struct {
        const char *name;
        QStringList args;
        int exit;
        QString says; // messages name the target as it was typed, never a drive letter for it
    } cases[] = {
        {"a good cue sheet", {In("cd-good/cd.cue")}, 0, " 1 150 "},
        {"an empty bin", {In("cd-empty/cd.cue")}, 1, "no CD table of contents could be read from " + In("cd-empty/cd.cue")},
        {"a track past the end of the bin", {In("cd-past-end/cd.cue")}, 1, "no CD table of contents"},
        {"starts that decrease", {In("cd-decreasing/cd.cue")}, 1, "no CD table of contents"},
        {"an index at 999 minutes", {In("cd-minute-999/cd.cue")}, 1, "no CD table of contents"},
        {"a second FILE that is missing", {In("cd-second-file-missing/cd.cue")}, 1, "Cannot read the cue sheet"},
        {"a 300-minute bin", {In("cd-300-minutes/cd.cue")}, 1, "no CD table of contents"},
        {"a named pipe as the bin", {In("cd-pipe/cd.cue")}, 1, "Cannot read the cue sheet"},
        {"a folder as a CD", {In("dvd-good")}, 1, "no CD table of contents could be read from " + In("dvd-good")},
        {"a letter not in use", {"Q:"}, 1, "no drive Q:"},
        {"a DVD folder", {"--dvd", In("dvd-good")}, 0, ""},
        {"a DVD folder's VIDEO_TS.IFO", {"--dvd", In("dvd-good/VIDEO_TS/VIDEO_TS.IFO")}, 0, ""},
        {"a 3 GB VIDEO_TS.IFO", {"--dvd", In("dvd-huge")}, 1,
         "VIDEO_TS/VIDEO_TS.IFO in " + In("dvd-huge") + " is 3221225472 bytes; an IFO file is at most 4194304 bytes"},
        {"a named pipe as VIDEO_TS.IFO", {"--dvd", In("dvd-pipe")}, 1, "no VIDEO_TS/VIDEO_TS.IFO in " + In("dvd-pipe")},
        {"a data disc image", {"--dvd", In("data.iso")}, 1, "VIDEO_TS/VIDEO_TS.IFO in " + In("data.iso")},
        {"a missing folder", {"--dvd", In("none")}, 1, "no such drive, device, image or folder: " + In("none")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run = RunTool(DISCID_TOOL, c.args);
        ASSERT_TRUE(run.Finished);
        EXPECT_EQ(run.Exit, c.exit) << run.Out.toStdString() << run.Err.toStdString();
        EXPECT_TRUE((c.exit == 0 ? run.Out : run.Err).contains(c.says)) << run.Out.toStdString() << run.Err.toStdString();
        if (c.exit == 1) {
            EXPECT_TRUE(run.Out.isEmpty()) << "an ID was printed: " << run.Out.toStdString();
            if (c.args.last().startsWith('/')) {
                EXPECT_FALSE(run.Err.contains(QRegularExpression("drive [A-Z]:"))) << run.Err.toStdString();
            }
        }
    }
}

// The disc tool reads a DVD's name as the DVD player does: the folder, its VIDEO_TS
// folder, its VIDEO_TS.IFO and the virtual drive holding it give one ID.
TEST_F(DamagedInputTest, TheDiscToolTakesTheDvdPlayersVolumeNames)
{
    const QString settings = In("config/pvrcomponents/drives.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).path()));
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Optical]\nV = " + QFile::encodeName(In("dvd-good")) + "\n");
    file.close();
    QStringList ids;
    for (const QString &name : {In("dvd-good"), In("dvd-good/VIDEO_TS"), In("dvd-good/VIDEO_TS/VIDEO_TS.IFO"),
                                QStringLiteral("V:"), QStringLiteral("v")}) {
        SCOPED_TRACE(name.toStdString());
        const TRun run = RunTool(DISCID_TOOL, {"--dvd", name});
        EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
        ids << run.Out.trimmed();
    }
    QFile::remove(settings);
    ASSERT_EQ(ids.first().size(), 32);
    EXPECT_EQ(ids.count(ids.first()), ids.size()) << ids.join(' ').toStdString();
}

} // namespace
