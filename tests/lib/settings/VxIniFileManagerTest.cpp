// The settings component at run time, while loading and while designed: opening, lazy
// and immediate write, typed values, section operations and every failure message.
#include "settings/VxIniFileManager.h"

#include "FileLimit.h"
#include "vcl/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <tuple>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

std::string MessageOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const vcl::Exception &e) {
        return e.Message().toStdString();
    }
    return "<no exception>";
}

QStringList Items(const vcl::TStringList &list)
{
    return list.ToQStringList();
}

// A stream that is not a memory stream, to see how foreign streams are filled.
class TPlainStream : public vcl::TStream {
public:
    qint64 Read(void *buffer, qint64 count) override { return FMemory.Read(buffer, count); }
    qint64 Write(const void *buffer, qint64 count) override { return FMemory.Write(buffer, count); }
    qint64 Seek(qint64 offset, vcl::TSeekOrigin origin) override { return FMemory.Seek(offset, origin); }
    void SetSize(qint64 size) override { FMemory.SetSize(size); }
    const QByteArray &Bytes() const { return FMemory.Bytes(); }

private:
    vcl::TMemoryStream FMemory;
};

// A manager created in code on a file "test.ini" in a temporary folder.
class SettingsManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Manager = std::make_unique<TVxIniFileManager>(nullptr);
        Manager->SetIniFileType(itIDE);
        Manager->SetIniFilePath(Dir.path());
        Manager->SetIniFileName("test.ini");
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    QString File() const { return Dir.filePath("test.ini"); }
    void OpenWith(const QByteArray &bytes)
    {
        WriteFile(File(), bytes);
        ASSERT_TRUE(Manager->OpenIniFile());
    }

    QTemporaryDir Dir;
    std::unique_ptr<TVxIniFileManager> Manager;
};

TEST(SettingsManagerDefaults, ANewComponentHasTheDocumentedDefaults)
{
    TVxIniFileManager m(nullptr);
    EXPECT_EQ(m.IniFilePath(), "/");
    EXPECT_EQ(m.IniFileName(), "UnTitled.ini");
    EXPECT_TRUE(m.LazyWrite());
    EXPECT_EQ(m.IniFileType(), itAppdataAppFolderAppName);
    EXPECT_EQ(m.FolderType(), ftDefault);
    EXPECT_FALSE(m.Console());
    EXPECT_TRUE(m.IniFolder().isEmpty());
    EXPECT_FALSE(m.Open());
}

TEST_F(SettingsManager, FileNamesNeedAnExtensionOfThreeLettersAndABaseName)
{
    const struct {
        const char *name;
        bool valid;
    } cases[] = {{"a.db", false}, {".ini", false}, {"a.ini", true}, {"noext", false},
                 {"a.conf", true}, {"sub.d/.ini", false}, {"x.ini.bak", true}};
    for (const auto &c : cases) {
        const std::string message = MessageOf([&] { Manager->SetIniFileName(c.name); });
        EXPECT_EQ(message, c.valid ? "<no exception>" : "Filename too short") << c.name;
        if (c.valid) {
            EXPECT_EQ(Manager->IniFileName(), c.name);
        }
    }
}

TEST_F(SettingsManager, ThePathMustExistAndKeepsATrailingSlash)
{
    EXPECT_EQ(MessageOf([&] { Manager->SetIniFilePath(Dir.filePath("missing")); }), "File path not found");
    EXPECT_EQ(MessageOf([&] { Manager->SetIniFilePath(""); }), "File path not found");
    EXPECT_EQ(Manager->IniFilePath(), Dir.path() + "/");

    ASSERT_TRUE(Manager->OpenIniFile());
    Manager->SetIntegerValue("S", "k", 1);
    Manager->SetIniFilePath(Dir.path() + "/"); // the same folder: the file stays open
    EXPECT_TRUE(Manager->Open());
    EXPECT_EQ(Manager->IntegerValue("S", "k"), 1);

    ASSERT_TRUE(QDir(Dir.path()).mkdir("other"));
    Manager->SetIniFilePath(Dir.filePath("other")); // another folder: closed, unwritten
    EXPECT_EQ(Manager->IniFilePath(), Dir.filePath("other") + "/");
    EXPECT_FALSE(Manager->Open());
    EXPECT_FALSE(QFile::exists(File()));
}

TEST_F(SettingsManager, RenamingAnOpenFileDropsUnwrittenChanges)
{
    OpenWith("[S]\r\nk=1\r\n");
    Manager->SetIntegerValue("S", "k", 2);
    Manager->SetIniFileName("test.ini"); // unchanged: nothing happens
    EXPECT_TRUE(Manager->Open());
    Manager->SetIniFileName("other.ini");
    EXPECT_FALSE(Manager->Open());
    EXPECT_EQ(FileBytes(File()), "[S]\r\nk=1\r\n");
    EXPECT_FALSE(QFile::exists(Dir.filePath("other.ini")));
}

TEST_F(SettingsManager, LazyWriteWaitsForUpdateCloseOrDestruction)
{
    ASSERT_TRUE(Manager->OpenIniFile());
    Manager->SetIntegerValue("S", "a", 1);
    EXPECT_FALSE(QFile::exists(File()));
    EXPECT_TRUE(Manager->UpdateFile());
    EXPECT_EQ(FileBytes(File()), "[S]\r\na=1\r\n\r\n");

    Manager->SetIntegerValue("S", "a", 2);
    EXPECT_EQ(FileBytes(File()), "[S]\r\na=1\r\n\r\n");
    Manager->SetOpen(false);
    EXPECT_EQ(FileBytes(File()), "[S]\r\na=2\r\n\r\n");
    EXPECT_FALSE(Manager->UpdateFile());

    Manager->SetOpen(true);
    Manager->SetIntegerValue("S", "a", 3);
    Manager.reset();
    EXPECT_EQ(FileBytes(File()), "[S]\r\na=3\r\n\r\n");
}

TEST_F(SettingsManager, ImmediateWriteRewritesTheFileOnEverySetter)
{
    Manager->SetLazyWrite(false);
    ASSERT_TRUE(Manager->OpenIniFile());
    Manager->SetIntegerValue("S", "a", 1);
    EXPECT_EQ(FileBytes(File()), "[S]\r\na=1\r\n\r\n");
    Manager->SetIntegerValue("S", "b", 2);
    EXPECT_EQ(FileBytes(File()), "[S]\r\na=1\r\nb=2\r\n\r\n");
    // Removing never writes by itself.
    Manager->DeleteKey("S", "a");
    Manager->EraseSection("S");
    EXPECT_EQ(FileBytes(File()), "[S]\r\na=1\r\nb=2\r\n\r\n");
}

TEST_F(SettingsManager, OpeningAgainRereadsAndSettingOpenTwiceKeepsChanges)
{
    OpenWith("[S]\r\nk=1\r\n");
    Manager->SetIntegerValue("S", "k", 2);
    Manager->SetOpen(true); // already open: nothing is reread
    EXPECT_EQ(Manager->IntegerValue("S", "k"), 2);
    EXPECT_TRUE(Manager->OpenIniFile()); // reopens from disk
    EXPECT_EQ(Manager->IntegerValue("S", "k"), 1);
}

TEST_F(SettingsManager, FailuresToOpenOrWriteAreResultsNotExceptions)
{
    ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.ini"));
    Manager->SetIniFileName("folder.ini");
    EXPECT_FALSE(Manager->OpenIniFile());
    Manager->SetOpen(true);
    EXPECT_FALSE(Manager->Open());

    ASSERT_TRUE(QDir(Dir.path()).mkdir("gone"));
    Manager->SetIniFilePath(Dir.filePath("gone"));
    Manager->SetIniFileName("test.ini");
    ASSERT_TRUE(Manager->OpenIniFile());
    Manager->SetStringValue("S", "k", "v");
    ASSERT_TRUE(QDir(Dir.filePath("gone")).removeRecursively());
    EXPECT_FALSE(Manager->UpdateFile());
    EXPECT_FALSE(Manager->OpenIniFile()); // the folder is gone; the file in memory stays
    EXPECT_TRUE(Manager->Open());
}

TEST_F(SettingsManager, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    OpenWith("[S]\r\nk=old\r\n");
    Manager->SetStringValue("S", "k", QString(4000, u'n'));
    {
        const TFileSizeLimit full(1024); // a full disk, as this process sees it
        EXPECT_FALSE(Manager->UpdateFile());
        Manager->SetLazyWrite(false);
        try {
            Manager->SetIntegerValue("S", "i", 1);
            ADD_FAILURE() << "an immediate write that failed did not raise";
        } catch (const vcl::Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot write the settings file \"%1\". File too large").arg(File()));
        }
    }
    EXPECT_TRUE(Manager->LastError().endsWith("File too large")) << qPrintable(Manager->LastError());
    EXPECT_EQ(FileBytes(File()), "[S]\r\nk=old\r\n");
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"test.ini"});
}

TEST_F(SettingsManager, PipesAndHugeFilesAreRefusedUnreadAndLeftAsTheyAre)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(File()).constData(), 0600), 0);
    EXPECT_FALSE(Manager->OpenIniFile()); // opening a pipe for reading would wait for a writer
    EXPECT_TRUE(Manager->LastError().endsWith("Not a regular file")) << qPrintable(Manager->LastError());
    QFile::remove(File());

    QFile huge(File());
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(1) << 30)); // sparse: costs no disk, would cost 1 GiB read
    huge.close();
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    Manager->SetOpen(true);
    EXPECT_FALSE(Manager->Open());
    EXPECT_EQ(Manager->LastError(), QStringLiteral("Cannot open file \"%1\". Larger than 16 MiB").arg(File()));
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024) << "peak memory grew by KiB";
    Manager.reset();
    EXPECT_EQ(QFileInfo(File()).size(), qint64(1) << 30);
}

TEST_F(SettingsManager, IntegersAndBooleansReadTheirText)
{
    OpenWith("[S]\r\nhex=0x1F\r\nbad=12abc\r\nneg=-5\r\nyes=yes\r\ntwo=2\r\nzero=0\r\n");
    EXPECT_EQ(Manager->IntegerValue("S", "hex"), 31);
    EXPECT_EQ(Manager->IntegerValue("S", "bad"), 0);
    EXPECT_EQ(Manager->IntegerValue("S", "neg"), -5);
    EXPECT_EQ(Manager->IntegerValue("S", "missing"), 0);
    EXPECT_FALSE(Manager->BooleanValue("S", "yes"));
    EXPECT_TRUE(Manager->BooleanValue("S", "two"));
    EXPECT_TRUE(Manager->BooleanValue("S", "hex"));
    EXPECT_FALSE(Manager->BooleanValue("S", "zero"));
    EXPECT_FALSE(Manager->BooleanValue("S", "missing"));
    Manager->SetBooleanValue("B", "t", true);
    Manager->SetBooleanValue("B", "f", false);
    Manager->SetIntegerValue("B", "i", -2147483647 - 1);
    ASSERT_TRUE(Manager->UpdateFile());
    EXPECT_TRUE(FileBytes(File()).endsWith("[B]\r\nt=1\r\nf=0\r\ni=-2147483648\r\n\r\n"));
}

TEST_F(SettingsManager, FloatsDatesAndTimesRoundTripThroughTheFile)
{
    ASSERT_TRUE(Manager->OpenIniFile());
    const TDateTime moment = 45000 + 45296789 / 86400000.0; // 15 March 2023 12:34:56.789
    Manager->SetFloatValue("V", "f", 0.1 + 0.2);
    Manager->SetDateValue("V", "d", moment);
    Manager->SetTimeValue("V", "t", moment);
    Manager->SetDateTimeValue("V", "dt", moment);
    Manager->SetDateTimeValue("V", "midnight", 45000);
    Manager->SetStringValue("V", "s", "  spaced = text ");
    ASSERT_TRUE(Manager->UpdateFile());
    EXPECT_EQ(FileBytes(File()), "[V]\r\nf=0.30000000000000004\r\nd=3/15/2023\r\nt=12:34:56.789 PM\r\n"
                                 "dt=3/15/2023 12:34:56.789 PM\r\nmidnight=3/15/2023\r\ns=  spaced = text \r\n\r\n");
    EXPECT_EQ(Manager->StringValue("V", "s"), "  spaced = text ");
    ASSERT_TRUE(Manager->OpenIniFile());
    EXPECT_EQ(Manager->FloatValue("V", "f"), 0.1 + 0.2);
    EXPECT_EQ(Manager->DateValue("V", "d"), 45000);
    EXPECT_EQ(Manager->TimeValue("V", "t"), 45296789 / 86400000.0);
    EXPECT_EQ(Manager->DateTimeValue("V", "dt"), moment);
    EXPECT_EQ(Manager->DateTimeValue("V", "midnight"), 45000);
    EXPECT_EQ(Manager->StringValue("V", "s"), "spaced = text"); // the file trims values
}

TEST_F(SettingsManager, TypedValuesReadBackInEveryLocaleAndEncoding)
{
    // Locale texts the file's encoding cannot hold (Japanese times, Arabic digits, the
    // Swedish minus sign in an ANSI file) must still come back.
    const TDateTime moment = 45000 + 45296789 / 86400000.0;
    const double floats[] = {-0.0, 0.1 + 0.2, -1234567.891, 1e300, -2.5e-300};
    const struct {
        const char *name;
        QByteArray bom;
    } encodings[] = {{"ANSI", ""}, {"UTF-8", "\xEF\xBB\xBF"}, {"UTF-16LE", "\xFF\xFE"}, {"UTF-16BE", "\xFE\xFF"}};
    const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 100);
    for (const auto &encoding : encodings) {
        for (const QLocale &locale : locales) {
            QLocale::setDefault(locale);
            const std::string where = encoding.name + (" " + locale.name().toStdString());
            OpenWith(encoding.bom);
            for (size_t i = 0; i < std::size(floats); ++i)
                Manager->SetFloatValue("V", "f" + QString::number(i), floats[i]);
            Manager->SetDateValue("V", "d", moment);
            Manager->SetTimeValue("V", "t", moment);
            Manager->SetDateTimeValue("V", "dt", moment);
            ASSERT_TRUE(Manager->UpdateFile()) << where;
            ASSERT_TRUE(Manager->OpenIniFile()) << where;
            for (size_t i = 0; i < std::size(floats); ++i) {
                const double back = Manager->FloatValue("V", "f" + QString::number(i));
                EXPECT_EQ(back, floats[i]) << where;
                EXPECT_EQ(std::signbit(back), std::signbit(floats[i])) << where;
            }
            EXPECT_EQ(Manager->DateValue("V", "d"), 45000) << where;
            EXPECT_EQ(Manager->TimeValue("V", "t"), 45296789 / 86400000.0) << where;
            EXPECT_EQ(Manager->DateTimeValue("V", "dt"), moment) << where;
        }
    }
}

TEST_F(SettingsManager, LineBreaksAreRefusedAndNothingIsWritten)
{
    OpenWith("[V]\r\ns=old\r\n");
    Manager->SetLazyWrite(false);
    const QByteArray before = FileBytes(File());
    for (const auto &[section, name, value] : {std::tuple{"V", "s", "two\r\nlines"}, std::tuple{"V", "s", "cr\r"},
                                               std::tuple{"V", "s\nt", "x"}, std::tuple{"V\n[W]", "s", "x"}}) {
        EXPECT_EQ(MessageOf([&] { Manager->SetStringValue(section, name, value); }),
                  "A line break cannot be stored in the settings file")
            << value;
    }
    EXPECT_EQ(Manager->StringValue("V", "s"), "old");
    EXPECT_EQ(FileBytes(File()), before);
}

TEST_F(SettingsManager, MissingOrBadValuesGiveTheirDefaults)
{
    OpenWith("[V]\r\nbad=not a value\r\n");
    EXPECT_EQ(Manager->StringValue("V", "missing"), "");
    for (const char *key : {"bad", "missing"}) {
        EXPECT_EQ(Manager->FloatValue("V", key), 0.0) << key;
        const TDateTime before = QDate(1899, 12, 30).daysTo(QDate::currentDate());
        const TDateTime date = Manager->DateValue("V", key);
        const TDateTime time = Manager->TimeValue("V", key);
        const TDateTime now = Manager->DateTimeValue("V", key);
        const TDateTime after = QDate(1899, 12, 30).daysTo(QDate::currentDate());
        EXPECT_TRUE(date == before || date == after) << key;
        EXPECT_TRUE(time >= 0 && time < 1) << key;
        EXPECT_GE(now, before);
        EXPECT_LT(now, after + 1);
        EXPECT_NEAR(std::fmod(now, 1.0), time, 5.0 / 86400) << key;
    }
}

TEST_F(SettingsManager, BinaryValuesGoThroughStreams)
{
    ASSERT_TRUE(Manager->OpenIniFile());
    vcl::TMemoryStream source;
    source.SetBytes(QByteArray("\x10\x20\xAB\xFF", 4));
    source.SetPosition(1); // only from the position on
    Manager->SetBinaryStream("B", "bin", source);
    ASSERT_TRUE(Manager->UpdateFile());
    EXPECT_EQ(FileBytes(File()), "[B]\r\nbin=20ABFF\r\n\r\n");

    vcl::TMemoryStream memory;
    memory.SetBytes("xy");
    memory.SetPosition(1);
    vcl::TStream *target = &memory;
    EXPECT_EQ(Manager->GetBinaryStream("B", "bin", target), 3);
    EXPECT_EQ(memory.Bytes(), QByteArray("x\x20\xAB\xFF", 4));
    EXPECT_EQ(memory.Position(), 1); // ready to read what was placed

    TPlainStream plain;
    target = &plain;
    EXPECT_EQ(Manager->GetBinaryStream("B", "bin", target), 3);
    EXPECT_EQ(plain.Bytes(), QByteArray("\x20\xAB\xFF", 3));
    EXPECT_EQ(plain.Position(), 3);

    source.SetPosition(10); // past the end: an empty value
    Manager->SetBinaryStream("B", "past", source);
    EXPECT_EQ(Manager->StringValue("B", "past"), "");
    EXPECT_EQ(Manager->GetBinaryStream("B", "past", target), 0);

    Manager->SetStringValue("B", "odd", "ABC");
    Manager->SetStringValue("B", "lower", "0a0b");
    EXPECT_EQ(Manager->GetBinaryStream("B", "odd", target), 0);
    EXPECT_EQ(Manager->GetBinaryStream("B", "missing", target), 0);
    EXPECT_EQ(Manager->GetBinaryStream("B", "lower", target), 2);
    EXPECT_EQ(plain.Bytes(), QByteArray("\x20\xAB\xFF\x0a\x0b", 5));
    EXPECT_EQ(target, &plain);
}

TEST_F(SettingsManager, SectionOperations)
{
    OpenWith("; a comment\r\n[Empty]\r\n[Sound]\r\nVolume=7\r\n[Values]\r\na=1\r\nb==2\r\nc\r\n");
    vcl::TStringList list;
    list.Add("old");
    Manager->ReadSections(list);
    EXPECT_EQ(Items(list), QStringList({"Empty", "Sound", "Values"}));
    EXPECT_FALSE(Manager->SectionExists("Empty"));
    EXPECT_TRUE(Manager->SectionExists("sound"));
    EXPECT_FALSE(Manager->SectionExists("Missing"));

    EXPECT_TRUE(Manager->KeyExists("Sound", "Vol")); // a prefix is enough
    EXPECT_TRUE(Manager->KeyExists("Sound", "Volume"));
    EXPECT_FALSE(Manager->KeyExists("Sound", "vol")); // but case counts
    EXPECT_FALSE(Manager->KeyExists("Sound", ""));
    EXPECT_FALSE(Manager->KeyExists("Missing", "Vol"));

    Manager->ReadSection("Values", list);
    EXPECT_EQ(Items(list), QStringList({"a", "b"}));
    Manager->ReadSectionContents("Values", list);
    EXPECT_EQ(Items(list), QStringList({"a=1", "b==2", "c"}));
    Manager->ReadSectionValues("Values", list);
    EXPECT_EQ(Items(list), QStringList({"1", "=2", "c"}));
    Manager->ReadSectionValues("Missing", list);
    EXPECT_EQ(list.Count(), 0);

    Manager->DeleteKey("Values", "A");
    Manager->EraseSection("sound");
    ASSERT_TRUE(Manager->UpdateFile());
    EXPECT_EQ(FileBytes(File()), "[Empty]\r\n\r\n[Values]\r\nb==2\r\nc\r\n\r\n");
}

// Every operation that needs the open file, called on a closed one.
std::vector<std::pair<const char *, std::function<void(TVxIniFileManager &)>>> ClosedCalls()
{
    static vcl::TStringList list;
    static vcl::TMemoryStream stream;
    return {
        {"ReadSections", [](TVxIniFileManager &m) { m.ReadSections(list); }},
        {"ReadSection", [](TVxIniFileManager &m) { m.ReadSection("S", list); }},
        {"ReadSectionContents", [](TVxIniFileManager &m) { m.ReadSectionContents("S", list); }},
        {"ReadSectionValues", [](TVxIniFileManager &m) { m.ReadSectionValues("S", list); }},
        {"EraseSection", [](TVxIniFileManager &m) { m.EraseSection("S"); }},
        {"DeleteKey", [](TVxIniFileManager &m) { m.DeleteKey("S", "k"); }},
        {"SectionExists", [](TVxIniFileManager &m) { m.SectionExists("S"); }},
        {"KeyExists", [](TVxIniFileManager &m) { m.KeyExists("S", "k"); }},
    };
}

std::vector<std::pair<const char *, std::function<void(TVxIniFileManager &)>>> ValueCalls()
{
    static vcl::TMemoryStream stream;
    return {
        {"BooleanValue", [](TVxIniFileManager &m) { m.BooleanValue("S", "k"); }},
        {"SetBooleanValue", [](TVxIniFileManager &m) { m.SetBooleanValue("S", "k", true); }},
        {"IntegerValue", [](TVxIniFileManager &m) { m.IntegerValue("S", "k"); }},
        {"SetIntegerValue", [](TVxIniFileManager &m) { m.SetIntegerValue("S", "k", 1); }},
        {"FloatValue", [](TVxIniFileManager &m) { m.FloatValue("S", "k"); }},
        {"SetFloatValue", [](TVxIniFileManager &m) { m.SetFloatValue("S", "k", 1); }},
        {"DateValue", [](TVxIniFileManager &m) { m.DateValue("S", "k"); }},
        {"SetDateValue", [](TVxIniFileManager &m) { m.SetDateValue("S", "k", 1); }},
        {"TimeValue", [](TVxIniFileManager &m) { m.TimeValue("S", "k"); }},
        {"SetTimeValue", [](TVxIniFileManager &m) { m.SetTimeValue("S", "k", 0.5); }},
        {"DateTimeValue", [](TVxIniFileManager &m) { m.DateTimeValue("S", "k"); }},
        {"SetDateTimeValue", [](TVxIniFileManager &m) { m.SetDateTimeValue("S", "k", 1.5); }},
        {"StringValue", [](TVxIniFileManager &m) { m.StringValue("S", "k"); }},
        {"SetStringValue", [](TVxIniFileManager &m) { m.SetStringValue("S", "k", "v"); }},
        {"SetBinaryStream", [](TVxIniFileManager &m) { m.SetBinaryStream("S", "k", stream); }},
        {"GetBinaryStream", [](TVxIniFileManager &m) {
             vcl::TStream *s = &stream;
             m.GetBinaryStream("S", "k", s);
         }},
    };
}

TEST_F(SettingsManager, AClosedFileRefusesEveryOperation)
{
    auto calls = ClosedCalls();
    for (auto &c : ValueCalls())
        calls.push_back(c);
    for (auto &[name, call] : calls)
        EXPECT_EQ(MessageOf([&, &call = call] { call(*Manager); }), "No ini file opened") << name;
}

TEST(SettingsManagerLoading, AFailedOpenAtLoadingMakesValueAccessQuiet)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    vcl::TComponent form(nullptr);
    TVxIniFileManager *m = nullptr;
    {
        vcl::TLoadingScope loading(&form);
        m = new TVxIniFileManager(&form);
        m->SetIniFileType(itIDE);
        m->SetIniFilePath(dir.path());
        m->SetIniFileName("folder.ini"); // a folder: it cannot be read as a file
        m->SetOpen(true);
        EXPECT_TRUE(m->Open()); // while loading, the stored wish
    }
    EXPECT_FALSE(m->Open());
    EXPECT_FALSE(m->BooleanValue("S", "k"));
    EXPECT_EQ(m->IntegerValue("S", "k"), 0);
    EXPECT_EQ(m->FloatValue("S", "k"), 0.0);
    EXPECT_EQ(m->DateValue("S", "k"), 0.0);
    EXPECT_EQ(m->TimeValue("S", "k"), 0.0);
    EXPECT_EQ(m->DateTimeValue("S", "k"), 0.0);
    EXPECT_EQ(m->StringValue("S", "k"), "");
    for (auto &[name, call] : ValueCalls())
        EXPECT_EQ(MessageOf([&, &call = call] { call(*m); }), "<no exception>") << name;
    vcl::TMemoryStream stream;
    vcl::TStream *ref = &stream;
    EXPECT_EQ(m->GetBinaryStream("S", "k", ref), 0);
    EXPECT_EQ(ref, nullptr);
    for (auto &[name, call] : ClosedCalls())
        EXPECT_EQ(MessageOf([&, &call = call] { call(*m); }), "No ini file opened") << name;
}

TEST(SettingsManagerLoading, LoadingRecordsTheWishAndLoadedOpensTheFile)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("app.ini"), "[S]\r\nk=5\r\n");
    vcl::TComponent form(nullptr);
    TVxIniFileManager *m = nullptr;
    {
        vcl::TLoadingScope loading(&form);
        m = new TVxIniFileManager(&form);
        m->SetConsole(false);
        m->SetFolderType(ftCurrent); // accepted while loading
        m->SetIniFilePath(dir.path());
        m->SetIniFileName("app.ini");
        m->SetIniFolder("sub");
        m->SetOpen(true);
        m->SetIniFileType(itIDE);
        EXPECT_EQ(MessageOf([&] { m->SetIniFilePath(dir.filePath("missing")); }), "File path not found");
    }
    EXPECT_TRUE(m->Open());
    EXPECT_EQ(m->IntegerValue("S", "k"), 5);
    EXPECT_EQ(m->FolderType(), ftCurrent);
    EXPECT_EQ(m->IniFolder(), "sub");
    m->SetIntegerValue("S", "k", 6);
    form.DestroyComponents(); // freeing the component writes the file out
    EXPECT_EQ(FileBytes(dir.filePath("app.ini")), "[S]\r\nk=6\r\n\r\n");
}

TEST(SettingsManagerRunTime, FolderTypeAndIniFolderAreFixedUnlessConsole)
{
    TVxIniFileManager m(nullptr);
    m.SetFolderType(ftDefault); // unchanged values are always accepted
    m.SetIniFolder("");
    EXPECT_EQ(MessageOf([&] { m.SetFolderType(ftCurrent); }), "Cannot set Folder type at run time");
    EXPECT_EQ(MessageOf([&] { m.SetIniFolder("sub"); }), "Cannot set IniFolder at run time");
    EXPECT_EQ(m.FolderType(), ftDefault);
    m.SetConsole(true);
    m.SetFolderType(ftCurrent);
    m.SetIniFolder("sub");
    EXPECT_EQ(m.FolderType(), ftCurrent);
    EXPECT_EQ(m.IniFolder(), "sub");
}

TEST(SettingsManagerDesign, DesignTimeRecordsOpenAndSkipsTheLocationStep)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    TVxIniFileManager m(nullptr);
    m.SetDesigning(true);
    m.SetIniFileType(itAppFolderAppName);
    m.Load();
    EXPECT_EQ(m.IniFilePath(), "/");
    EXPECT_EQ(m.IniFileName(), "UnTitled.ini");
    m.SetFolderType(ftAllUserCurrent); // allowed while designing
    m.SetIniFolder("x");

    m.SetIniFilePath(dir.filePath("sub"));
    m.SetOpen(true);
    EXPECT_TRUE(m.Open());
    EXPECT_FALSE(m.UpdateFile()); // only the wish was recorded
    m.SetOpen(false);
    EXPECT_FALSE(m.Open());

    ASSERT_TRUE(QDir(dir.filePath("sub")).removeRecursively());
    EXPECT_EQ(MessageOf([&] { m.OpenIniFile(); }), "File path not found");
    m.SetDesigning(false);
    EXPECT_FALSE(m.OpenIniFile());

    m.SetDesigning(true);
    m.SetConsole(true); // the location step runs while designing too
    m.Load();
    EXPECT_EQ(m.IniFilePath(), QCoreApplication::applicationDirPath() + "/");
}

} // namespace
