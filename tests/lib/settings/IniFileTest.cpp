// The settings file format: parsing, look-ups, write-out and encodings, on real files.
#include "settings/IniFile.h"

#include "vcl/SysUtils.h"

#include <QDir>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

QByteArray Rewritten(const QByteArray &input)
{
    TMemIniFile ini;
    ini.SetBytes(input);
    return ini.Bytes();
}

QByteArray Encoded(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

struct TFormatCase {
    const char *what;
    QByteArray input;
    QByteArray output;
};

TEST(SettingsIniFile, ParsesAndWritesTheFormat)
{
    const TFormatCase cases[] = {
        {"trimming, comments, empty lines, lines before the first section",
         "top=dropped\r\n  [ Main ]  \r\n\t a = 1 \t\r\n;comment\r\n\r\n  plain line  \r\n",
         "[Main]\r\na=1\r\nplain line\r\n\r\n"},
        {"CR, LF and CR LF line ends", "[A]\rx=1\ny=2\r\n[B]\n",
         "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\n\r\n"},
        {"split at the first '='", "[S]\nb = = 2\n=v\nc=\n", "[S]\r\nb== 2\r\n=v\r\nc=\r\n\r\n"},
        {"a repeated header continues its section, whatever the case", "[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n",
         "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n"},
        {"no section at all", "a=1\nb=2", ""},
        {"an unclosed bracket is an ordinary line", "[unclosed\n[S]\n[unclosed\n", "[S]\r\n[unclosed\r\n\r\n"},
        {"an empty header names the empty section", "[]\nk=v\n", "[]\r\nk=v\r\n\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Rewritten(c.input), c.output) << c.what;
}

TEST(SettingsIniFile, LooksUpWithoutRegardToCaseAndKeepsLineOrder)
{
    TMemIniFile ini;
    ini.SetBytes("[Player]\nVolume=7\nMode=full\nvolume=99\n[Other]\nx=1\n");
    EXPECT_EQ(ini.ReadString("PLAYER", "VOLUME").value_or("?"), "7"); // first of a repeated key
    EXPECT_FALSE(ini.ReadString("Player", "Missing").has_value());
    EXPECT_FALSE(ini.ReadString("Missing", "Volume").has_value());

    ini.WriteString("player", "MODE", "window"); // in place
    ini.WriteString("Player", "Added", "1");     // end of its section
    ini.WriteString("New", "k", "v");             // new section at the end
    EXPECT_EQ(ini.Bytes(), "[Player]\r\nVolume=7\r\nMODE=window\r\nvolume=99\r\nAdded=1\r\n\r\n"
                           "[Other]\r\nx=1\r\n\r\n[New]\r\nk=v\r\n\r\n");

    ini.DeleteKey("Player", "volume"); // the first one; the repeat is now the one read
    EXPECT_EQ(ini.ReadString("Player", "Volume").value_or("?"), "99");
    EXPECT_EQ(ini.ReadString("Player", "Added").value_or("?"), "1");
    ini.EraseSection("OTHER");
    EXPECT_EQ(ini.SectionNames(), QStringList({"Player", "New"}));
    EXPECT_EQ(ini.SectionLines("other"), nullptr);
    ini.WriteString("Other", "y", "2");
    EXPECT_EQ(ini.SectionNames(), QStringList({"Player", "New", "Other"}));
}

TEST(SettingsIniFile, RoundTripsEveryEncodingThroughARealFile)
{
    using E = QStringConverter::Encoding;
    const QString text = QStringLiteral("; note\r\n[Größe]\r\nName=Café € Ω \U0001D11E\r\n");
    const QString written = QStringLiteral("[Größe]\r\nName=Café € Ω \U0001D11E\r\nNeu=Ärger €\r\n\r\n");
    struct TCase {
        const char *what;
        QByteArray bytes;
        TIniEncoding encoding;
        QByteArray expected;
        QString name;
    };
    const TCase cases[] = {
        {"UTF-8", Encoded(text, E::Utf8), TIniEncoding::ieUtf8, Encoded(written, E::Utf8),
         QStringLiteral("Café € Ω \U0001D11E")},
        {"UTF-16 LE", Encoded(text, E::Utf16LE), TIniEncoding::ieUtf16LE, Encoded(written, E::Utf16LE),
         QStringLiteral("Café € Ω \U0001D11E")},
        {"UTF-16 BE", Encoded(text, E::Utf16BE), TIniEncoding::ieUtf16BE, Encoded(written, E::Utf16BE),
         QStringLiteral("Café € Ω \U0001D11E")},
        // Windows-1252 has no omega and no musical symbol: they were never in the file.
        {"Windows-1252", "[Gr\xF6\xDF" "e]\r\nName=Caf\xE9 \x80\r\n", TIniEncoding::ieAnsi,
         "[Gr\xF6\xDF" "e]\r\nName=Caf\xE9 \x80\r\nNeu=\xC4rger \x80\r\n\r\n", QStringLiteral("Café €")},
    };
    ASSERT_EQ(Encoded(text, E::Utf16BE).left(2), QByteArray("\xFE\xFF"));
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const QString path = dir.filePath("s.ini");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        auto ini = TMemIniFile::Load(path);
        EXPECT_EQ(ini->Encoding(), c.encoding) << c.what;
        EXPECT_EQ(ini->ReadString(QStringLiteral("GRÖßE"), "name").value_or("?"), c.name)
            << c.what;
        ini->WriteString(QStringLiteral("Größe"), "Neu", QStringLiteral("Ärger €"));
        ASSERT_TRUE(ini->UpdateFile()) << c.what;
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.expected) << c.what;
        f.close();
    }
}

TEST(SettingsIniFile, AMissingFileOpensEmptyAndIsCreatedInTheAnsiCodePage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new.ini");
    auto ini = TMemIniFile::Load(path);
    EXPECT_TRUE(ini->SectionNames().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    ini->WriteString("S", "k", QStringLiteral("€ and Ω"));
    ASSERT_TRUE(ini->UpdateFile());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[S]\r\nk=\x80 and ?\r\n\r\n"));
}

TEST(SettingsIniFile, AnUnreadableOrUnwritableFileIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    EXPECT_THROW(TMemIniFile::Load(dir.filePath("folder.ini")), vcl::Exception);
    TMemIniFile ini(dir.filePath("gone/s.ini"));
    ini.WriteString("S", "k", "v");
    EXPECT_FALSE(ini.UpdateFile());
}

TEST(SettingsIniFile, BadBytesOpenAndKeepWhatCanBeKept)
{
    std::mt19937 random(1234);
    QByteArray junk(64 * 1024, Qt::Uninitialized);
    for (char &b : junk)
        b = static_cast<char>(random());
    const QByteArray utf16Odd = QByteArray("\xFF\xFE[\0S\0]\0\n\0k\0=\0" "1\0", 16) + "\x41";
    struct TCase {
        const char *what;
        QByteArray bytes;
        QString value; // of S/k, empty when nothing can be kept
    };
    const TCase cases[] = {
        {"binary junk", junk, QString()},
        {"junk after a good section", "[S]\nk=1\n" + junk.left(100).replace('[', 'x'), "1"},
        {"odd UTF-16 byte count", utf16Odd, "1"},
        {"lone UTF-8 mark", "\xEF\xBB\xBF", QString()},
        {"lone UTF-16 LE mark", "\xFF\xFE", QString()},
        {"lone UTF-16 BE mark", "\xFE\xFF", QString()},
        {"half a mark", "\xEF\xBB", QString()},
        {"malformed UTF-8", "\xEF\xBB\xBF[S]\nk=1\n\xC3\x28\xFF\n", "1"},
        {"NUL bytes", QByteArray("[S]\0\nk=1\0\0\n", 12), "1"},
        {"no section", "k=1\nj=2\n", QString()},
    };
    for (const auto &c : cases) {
        TMemIniFile ini;
        ini.SetBytes(c.bytes);
        EXPECT_EQ(ini.ReadString("S", "k").value_or(QString()), c.value) << c.what;
        TMemIniFile again;
        again.SetBytes(ini.Bytes()); // what is kept survives a write-out unchanged
        EXPECT_EQ(again.Bytes(), ini.Bytes()) << c.what;
    }
}

TEST(SettingsIniFile, AHundredMegabyteLineOpens)
{
    const qsizetype size = 100 * 1024 * 1024;
    QByteArray bytes = "[S]\nk=";
    bytes.append(QByteArray(size, 'v'));
    bytes.append("\nafter=1\n");
    TMemIniFile ini;
    ini.SetBytes(bytes);
    EXPECT_EQ(ini.ReadString("S", "k").value_or(QString()).size(), size);
    EXPECT_EQ(ini.ReadString("S", "after").value_or(QString()), "1");
}

} // namespace
