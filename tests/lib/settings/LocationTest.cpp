// Where the settings file goes: the twelve location rules over the executable and the
// XDG folders, with HOME and the XDG variables pointed at temporary folders.
#include "settings/VxIniFileManager.h"

#include "vcl/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

const char *const kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"};

// Points the location variables at folders of a temporary tree and restores them.
class SettingsLocation : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name : kVariables)
            FSaved[name] = qgetenv(name);
        for (const char *sub : {"home", "config", "docs", "etcxdg", "share"})
            ASSERT_TRUE(QDir(Root.path()).mkdir(sub));
        Set("HOME", "home");
        Set("XDG_CONFIG_HOME", "config");
        Set("XDG_DOCUMENTS_DIR", "docs");
        Set("XDG_CONFIG_DIRS", "etcxdg");
        Set("XDG_DATA_DIRS", "share");
    }
    void TearDown() override
    {
        for (const auto &[name, value] : FSaved) {
            if (value.isNull())
                qunsetenv(name.c_str());
            else
                qputenv(name.c_str(), value);
        }
    }

    void Set(const char *name, const QString &sub) { qputenv(name, In(sub).toLocal8Bit()); }
    QString In(const QString &sub) const { return Root.filePath(sub); }

    static QString ExeName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }
    static QString ExeFolder() { return QCoreApplication::applicationDirPath() + "/"; }

    static std::string MessageOf(TVxIniFileManager &m)
    {
        try {
            m.Load();
        } catch (const vcl::Exception &e) {
            return e.Message().toStdString();
        }
        return "<no exception>";
    }

    QTemporaryDir Root;

private:
    std::map<std::string, QByteArray> FSaved;
};

TEST_F(SettingsLocation, EveryRuleDerivesItsPathAndName)
{
    const QString exe = ExeName();
    const QString ini = exe + ".ini";
    ASSERT_TRUE(QDir(In("")).mkdir("stored"));
    const QString stored = In("stored") + "/";
    const struct {
        TIniFileType type;
        QString allUsersPath, userPath, name;
    } cases[] = {
        {itIDE, stored, stored, "keep.ini"},
        {itAppFolder, ExeFolder(), ExeFolder(), "keep.ini"},
        {itAppName, stored, stored, ini},
        {itAppFolderAppName, ExeFolder(), ExeFolder(), ini},
        {itUserAppFolder, In("share/") + exe + "/", In("docs/") + exe + "/", "keep.ini"},
        {itUserFolder, In("share/Mine/"), In("docs/Mine/"), "keep.ini"},
        {itUserAppFolderAppName, In("share/") + exe + "/", In("docs/") + exe + "/", ini},
        {itUserFolderAppName, In("share/Mine/"), In("docs/Mine/"), ini},
        {itAppdataAppFolder, In("etcxdg/") + exe + "/", In("config/") + exe + "/", "keep.ini"},
        {itAppdataFolder, In("etcxdg/Mine/"), In("config/Mine/"), "keep.ini"},
        {itAppdataAppFolderAppName, In("etcxdg/") + exe + "/", In("config/") + exe + "/", ini},
        {itAppdataFolderAppName, In("etcxdg/Mine/"), In("config/Mine/"), ini},
    };
    for (const TFolderType folderType : {ftDefault, ftCurrent, ftAllUsersDefault, ftAllUserCurrent}) {
        const bool user = folderType == ftCurrent || folderType == ftAllUserCurrent;
        for (const auto &c : cases) {
            TVxIniFileManager m(nullptr);
            m.SetConsole(true);
            m.SetFolderType(folderType);
            m.SetIniFolder("Mine");
            m.SetIniFilePath(stored);
            m.SetIniFileName("keep.ini");
            m.SetIniFileType(c.type);
            m.Load();
            const QString path = user ? c.userPath : c.allUsersPath;
            EXPECT_EQ(m.IniFilePath(), path) << c.type << " " << folderType;
            EXPECT_EQ(m.IniFileName(), c.name) << c.type << " " << folderType;
            EXPECT_TRUE(QFileInfo(path).isDir()) << c.type << " " << folderType;
        }
    }
}

TEST_F(SettingsLocation, ANewComponentUsesTheAllUsersApplicationDataFolder)
{
    TVxIniFileManager m(nullptr);
    m.Load();
    const QString folder = In("etcxdg/") + ExeName() + "/";
    EXPECT_EQ(m.IniFilePath(), folder);
    EXPECT_EQ(m.IniFileName(), ExeName() + ".ini");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    m.SetOpen(true);
    m.SetStringValue("S", "k", "v");
    m.SetOpen(false);
    EXPECT_TRUE(QFile::exists(folder + ExeName() + ".ini"));
}

TEST_F(SettingsLocation, AnEmptyIniFolderIsTheSpecialFolderItself)
{
    TVxIniFileManager m(nullptr);
    m.SetIniFileType(itAppdataFolder);
    m.Load();
    EXPECT_EQ(m.IniFilePath(), In("etcxdg") + "/");
}

TEST_F(SettingsLocation, TheDocumentsFolderFallsBackToUserDirsThenHome)
{
    TVxIniFileManager m(nullptr);
    m.SetConsole(true);
    m.SetFolderType(ftCurrent);
    m.SetIniFileType(itUserFolder);
    qunsetenv("XDG_DOCUMENTS_DIR");
    ASSERT_TRUE(QDir(In("home")).mkdir("Documents"));
    m.Load();
    EXPECT_EQ(m.IniFilePath(), In("home/Documents/"));

    ASSERT_TRUE(QDir(In("home")).mkdir("Papers"));
    QFile dirs(In("config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    dirs.close();
    m.Load();
    EXPECT_EQ(m.IniFilePath(), In("home/Papers/"));

    qunsetenv("XDG_CONFIG_HOME");
    m.SetIniFileType(itAppdataFolder);
    m.Load();
    EXPECT_EQ(m.IniFilePath(), In("home/.config/"));
}

TEST_F(SettingsLocation, FolderTypeChangedByConsoleMovesLaterLocationSteps)
{
    TVxIniFileManager m(nullptr);
    m.Load();
    EXPECT_EQ(m.IniFilePath(), In("etcxdg/") + ExeName() + "/");
    m.SetConsole(true);
    m.SetFolderType(ftCurrent);
    m.SetConsole(false);
    m.Load();
    EXPECT_EQ(m.IniFilePath(), In("config/") + ExeName() + "/");
}

TEST_F(SettingsLocation, FailuresLeavePathAndNameAsTheyWere)
{
    struct TCase {
        const char *what;
        const char *variable;
        QString value; // unset when null
        TFolderType folderType;
        std::string message;
    };
    const TCase cases[] = {
        {"all-users list without an absolute entry", "XDG_CONFIG_DIRS", "relative/dir", ftDefault,
         "Could not find Personal folder"},
        {"no home and no config home", "HOME", "", ftCurrent, "Could not find Personal folder"},
        {"the folder's parent is missing", "XDG_CONFIG_DIRS", In("missing/deeper"), ftDefault,
         "Could not create IniFile directory"},
        {"a file where the folder should be", "XDG_CONFIG_HOME", In("config/blocked"), ftCurrent,
         "Could not create IniFile directory"},
    };
    QFile blocker(In("config/blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const auto &c : cases) {
        const QByteArray saved = qgetenv(c.variable);
        const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        if (std::string(c.variable) == "HOME")
            qunsetenv("XDG_CONFIG_HOME");
        qputenv(c.variable, c.value.toLocal8Bit());
        TVxIniFileManager m(nullptr);
        m.SetConsole(true);
        m.SetFolderType(c.folderType);
        m.SetIniFilePath(In("home"));
        m.SetIniFileType(c.variable == std::string("XDG_CONFIG_HOME") ? itAppdataFolderAppName
                                                                        : itAppdataAppFolderAppName);
        EXPECT_EQ(MessageOf(m), c.message) << c.what;
        EXPECT_EQ(m.IniFilePath(), In("home") + "/") << c.what;
        EXPECT_EQ(m.IniFileName(), "UnTitled.ini") << c.what;
        qputenv(c.variable, saved);
        qputenv("XDG_CONFIG_HOME", savedConfigHome);
    }
}

TEST_F(SettingsLocation, LoadedResolvesTheLocationThenOpens)
{
    vcl::TComponent form(nullptr);
    TVxIniFileManager *m = nullptr;
    {
        vcl::TLoadingScope loading(&form);
        m = new TVxIniFileManager(&form);
        m->SetFolderType(ftCurrent);
        m->SetIniFolder("Player");
        m->SetOpen(true);
        m->SetIniFileType(itAppdataFolderAppName);
    }
    EXPECT_EQ(m->IniFilePath(), In("config/Player/"));
    EXPECT_TRUE(m->Open());
    m->SetLazyWrite(false);
    m->SetIntegerValue("StartUp", "Width", 640);
    EXPECT_TRUE(QFile::exists(In("config/Player/") + ExeName() + ".ini"));
}

} // namespace
