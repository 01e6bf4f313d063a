// catalogue-rows SETTINGS: prints the rows of the recording catalogue that a settings file
// names. The settings file says where the catalogue is:
//     [Catalogue]
//     Folder=/home/me/recordings/
//     File=recordings.db
// Each row is printed as file, play position, view count and notes, separated by tabs.
// Exit status 0 when the catalogue was read, 1 when the settings or the catalogue cannot
// be read, 2 on wrong usage.
#include "catalogue/RecordDatabase.h"
#include "settings/VxIniFileManager.h"
#include "vcl/Classes.h"
#include "vcl/SysUtils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

int Fail(const QString &text)
{
    std::fprintf(stderr, "catalogue-rows: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1 || args[0].startsWith('-')) {
        std::fprintf(stderr, "usage: catalogue-rows SETTINGS\n");
        return 2;
    }
    const QFileInfo settingsFile(args[0]);
    try {
        vcl::TComponent root(nullptr);
        auto *settings = new TVxIniFileManager(&root);
        settings->SetConsole(true);
        settings->SetIniFilePath(settingsFile.absolutePath() + '/');
        settings->SetIniFileName(settingsFile.fileName());
        if (!settings->OpenIniFile())
            return Fail(args[0] + ": cannot be read");
        const QString folder = settings->StringValue("Catalogue", "Folder");
        const QString file = settings->StringValue("Catalogue", "File");
        if (file.isEmpty())
            return Fail(args[0] + ": no File in section [Catalogue]");

        auto *catalogue = new TVxRecordDatabase(&root);
        catalogue->SetRecDBPath(folder);
        catalogue->SetRecDBFilename(file);
        if (!QFileInfo::exists(catalogue->RecDBPath() + file))
            return Fail(catalogue->RecDBPath() + file + ": no such catalogue");
        catalogue->InitEnumRecData(QString());
        QString name, notes;
        vcl::TBitmap picture; // each row's picture is read into it; this program shows none
        qint64 position = 0;
        int index = 0, viewed = 0;
        while (catalogue->EnumRecData(name, notes, &picture, position, index, viewed))
            std::printf("%s\t%lld\t%d\t%s\n", qPrintable(name), static_cast<long long>(position), viewed,
                        qPrintable(notes));
    } catch (const vcl::Exception &e) {
        return Fail(e.Message());
    }
    return 0;
}
