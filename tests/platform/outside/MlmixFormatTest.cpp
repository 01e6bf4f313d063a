#include "outside/MlmixFormat.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mlmix::TFile SampleFile() {
    mlmix::TFile file;
    file.MediaFileName = QString::fromUtf8("Aufnahme \xC3\xA4.mpg");
    file.MediaFileTypeCode = "mpegts";
    mlmix::TIndex video;
    video.TypeCode = "video";
    video.ProgramNumber = {true, 1};
    video.Pid = {true, 0x100};
    video.Entries = {
        {0, true, true, true, 'I', 0, 564},
        {1, true, true, false, 'B', -400000, 0},
        {2, true, true, true, 'P', (std::int64_t(1) << 40) + 7, std::int64_t(5) << 32},
        {0, false, false, false, 0, 0, 0},
    };
    mlmix::TIndex second;
    second.TypeCode = "";
    second.StreamId = {true, 0xE1};
    second.SubStreamId = {true, -1};
    file.Indexes = {video, second};
    return file;
}

QByteArray SampleBytes() {
    QByteArray bytes;
    EXPECT_EQ(mlmix::Serialize(SampleFile(), bytes), S_OK);
    return bytes;
}

void Patch32(QByteArray &bytes, qsizetype at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// Offsets in SampleBytes(): magic 8, version 4, name text, type code text, index count.
qsizetype NameLengthAt() { return 12; }
qsizetype IndexCountAt() { return 12 + 4 + SampleFile().MediaFileName.toUtf8().size() + 4 + 6; }
qsizetype FirstEntryCountAt() { return IndexCountAt() + 4 + 4 + 5 + 4 + 16; }
qsizetype FirstEntryAt() { return FirstEntryCountAt() + 4; }

TEST(MlmixFormat, SavedFileLoadsBackUnchanged) {
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.mlmix");
    ASSERT_EQ(mlmix::Save(path, SampleFile()), S_OK);
    mlmix::TFile read;
    ASSERT_EQ(mlmix::Load(path, read), S_OK);
    EXPECT_EQ(read, SampleFile());
    // The layout the header documents: 24 bytes per entry, nothing after the last one.
    EXPECT_EQ(QFile(path).size(), FirstEntryAt() + 4 * 24 + (4 + 0 + 4 + 16 + 4));
}

TEST(MlmixFormat, EveryTruncationIsRefused) {
    const QByteArray bytes = SampleBytes();
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        mlmix::TFile file;
        const HRESULT hr = mlmix::Parse(QByteArrayView(bytes).first(n), file);
        EXPECT_EQ(hr, VFW_E_FILE_TOO_SHORT) << "prefix of " << n << " bytes";
        EXPECT_TRUE(file.Indexes.empty());
    }
}

TEST(MlmixFormat, MalformedFilesGiveTheirResults) {
    struct Case {
        const char *name;
        std::function<void(QByteArray &)> damage;
        HRESULT expected;
    };
    const Case cases[] = {
        {"other format", [](QByteArray &b) { b = "RIFF\x10\0\0\0AVI LIST"; }, VFW_E_INVALID_FILE_FORMAT},
        {"text file", [](QByteArray &b) { b = "frame 0 I 0\n"; }, VFW_E_INVALID_FILE_FORMAT},
        {"magic copied in text mode", [](QByteArray &b) { b.remove(5, 1); }, VFW_E_INVALID_FILE_FORMAT},
        {"later version", [](QByteArray &b) { Patch32(b, 8, 2); }, VFW_E_INVALID_FILE_VERSION},
        {"name longer than allowed", [](QByteArray &b) { Patch32(b, NameLengthAt(), 0xFFFFFFF0); }, VFW_E_INVALID_FILE_FORMAT},
        {"name longer than the file", [](QByteArray &b) { Patch32(b, NameLengthAt(), 4000); }, VFW_E_FILE_TOO_SHORT},
        {"no index", [](QByteArray &b) { Patch32(b, IndexCountAt(), 0); }, VFW_E_INVALID_FILE_FORMAT},
        {"index count beyond the file", [](QByteArray &b) { Patch32(b, IndexCountAt(), 0xFFFFFFFF); }, VFW_E_FILE_TOO_SHORT},
        {"entry count beyond the file", [](QByteArray &b) { Patch32(b, FirstEntryCountAt(), 0x7FFFFFFF); }, VFW_E_FILE_TOO_SHORT},
        {"more entries than stored", [](QByteArray &b) { Patch32(b, FirstEntryCountAt(), 5); }, VFW_E_INVALID_FILE_FORMAT},
        {"unknown picture type", [](QByteArray &b) { b[FirstEntryAt() + 5] = 'X'; }, VFW_E_INVALID_FILE_FORMAT},
        {"unknown entry bits", [](QByteArray &b) { b[FirstEntryAt() + 4] = char(0x80); }, VFW_E_INVALID_FILE_FORMAT},
        {"trailing bytes", [](QByteArray &b) { b.append('\0'); }, VFW_E_INVALID_FILE_FORMAT},
        // A value whose validity bit is clear must be 0, as the writer stores it.
        {"offset without its bit", [](QByteArray &b) { b[FirstEntryAt() + 24 + 16] = 1; }, VFW_E_INVALID_FILE_FORMAT},
        {"time without its bit", [](QByteArray &b) { b[FirstEntryAt() + 3 * 24 + 8] = 1; }, VFW_E_INVALID_FILE_FORMAT},
        {"number without its bit", [](QByteArray &b) { b[FirstEntryAt() + 3 * 24] = 1; }, VFW_E_INVALID_FILE_FORMAT},
        {"stream id without its bit", [](QByteArray &b) { Patch32(b, FirstEntryCountAt() - 8, 0xE0); },
         VFW_E_INVALID_FILE_FORMAT},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        QByteArray bytes = SampleBytes();
        c.damage(bytes);
        mlmix::TFile file;
        EXPECT_EQ(mlmix::Parse(bytes, file), c.expected) << c.name;
        // Read from a file, the checks come before the parts they guard are read.
        QFile damaged(dir.filePath("damaged.mlmix"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(bytes);
        damaged.close();
        EXPECT_EQ(mlmix::Load(damaged.fileName(), file), c.expected) << c.name << " from a file";
    }
}

TEST(MlmixFormat, LoadReportsMissingAndUnreadableFiles) {
    QTemporaryDir dir;
    mlmix::TFile file;
    EXPECT_EQ(mlmix::Load(dir.filePath("none.mlmix"), file), STG_E_FILENOTFOUND);
    EXPECT_EQ(mlmix::Load(dir.path(), file), STG_E_FILENOTFOUND);

    QFile empty(dir.filePath("empty.mlmix"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_EQ(mlmix::Load(empty.fileName(), file), VFW_E_FILE_TOO_SHORT);

    // Endless or blocking inputs are refused before any read.
    const QString pipe = dir.filePath("pipe.mlmix");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(mlmix::Load(pipe, file), VFW_E_INVALID_FILE_FORMAT);
    EXPECT_EQ(mlmix::Load("/dev/zero", file), VFW_E_INVALID_FILE_FORMAT);

    if (::geteuid() != 0) { // root reads any file
        const QString locked = dir.filePath("locked.mlmix");
        ASSERT_EQ(mlmix::Save(locked, SampleFile()), S_OK);
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        EXPECT_EQ(mlmix::Load(locked, file), STG_E_ACCESSDENIED);
    }
}

TEST(MlmixFormat, ValuesWithoutTheirFlagAreWrittenAsZero) {
    mlmix::TFile file = SampleFile();
    file.Indexes[0].Entries[3] = {7, false, false, false, 'P', 99, 1234};
    file.Indexes[0].StreamId = {false, 0xE0};
    QByteArray bytes;
    ASSERT_EQ(mlmix::Serialize(file, bytes), S_OK);
    mlmix::TFile read;
    ASSERT_EQ(mlmix::Parse(bytes, read), S_OK);
    EXPECT_EQ(read.Indexes[0].Entries[3], (mlmix::TEntry{0, false, false, false, 'P', 0, 0}));
    EXPECT_EQ(read.Indexes[0].StreamId, mlmix::TStreamNumber{});
}

TEST(MlmixFormat, WriterRefusesWhatTheReaderWouldRefuse) {
    QByteArray bytes;
    mlmix::TFile noIndex = SampleFile();
    noIndex.Indexes.clear();
    EXPECT_EQ(mlmix::Serialize(noIndex, bytes), E_INVALIDARG);

    mlmix::TFile badType = SampleFile();
    badType.Indexes[0].Entries[0].PictureType = 'S';
    EXPECT_EQ(mlmix::Serialize(badType, bytes), E_INVALIDARG);

    mlmix::TFile longName = SampleFile();
    longName.MediaFileName = QString(int(mlmix::kMaxTextBytes) + 1, 'a');
    EXPECT_EQ(mlmix::Serialize(longName, bytes), E_INVALIDARG);
    EXPECT_TRUE(bytes.isEmpty());

    QTemporaryDir dir;
    EXPECT_EQ(mlmix::Save(dir.filePath("no/such/folder/x.mlmix"), SampleFile()), STG_E_WRITEFAULT);
}

} // namespace
