// The layers of the tree, read from the #include lines: apps and tools stand on lib, lib
// on platform, platform on platform/base. Qt Widgets stays in platform/vcl and in the
// filters' own windows (video renderers, property pages) in platform/filters; FFmpeg stays
// in platform/filters, platform/outside and the index tool.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Where a file or an include target sits: "platform/dshow", "lib/graph", "apps/keyecho".
struct TUnit {
    QString Layer; // platform, lib, apps, tools
    QString Folder;
};

int Rank(const TUnit &unit)
{
    if (unit.Layer == QLatin1String("platform"))
        return unit.Folder == QLatin1String("base") ? 0 : 1;
    if (unit.Layer == QLatin1String("lib"))
        return 2;
    return 3; // apps and tools
}

QSet<QString> EntriesOf(const QString &dir)
{
    const QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    return QSet<QString>(names.begin(), names.end());
}

class TIncludeRules {
public:
    explicit TIncludeRules(const QString &root) : FRoot(root)
    {
        for (const QString &layer : {QStringLiteral("platform"), QStringLiteral("lib"), QStringLiteral("apps")})
            for (const QString &folder : QDir(root + u'/' + layer).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                FFolders.insert(folder, TUnit{layer, folder});
        // Names the widgets module has and the gui and core modules do not.
        FWidgetHeaders = EntriesOf(QStringLiteral(PVR_QT_WIDGETS_DIR));
        FWidgetHeaders.subtract(EntriesOf(QStringLiteral(PVR_QT_GUI_DIR)));
        FWidgetHeaders.subtract(EntriesOf(QStringLiteral(PVR_QT_CORE_DIR)));
    }

    // One line per broken rule: "file: #include line: why".
    QStringList Check() const
    {
        QStringList faults;
        for (const QString &layer : {QStringLiteral("platform"), QStringLiteral("lib"), QStringLiteral("apps"), QStringLiteral("tools")}) {
            QDirIterator it(FRoot + u'/' + layer, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = QDir(FRoot).relativeFilePath(it.next());
                CheckFile(path, faults);
            }
        }
        return faults;
    }

private:
    void CheckFile(const QString &path, QStringList &faults) const
    {
        static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
        const QStringList parts = path.split(u'/');
        const TUnit source{parts.at(0), parts.size() > 2 ? parts.at(1) : QString()};
        QFile file(FRoot + u'/' + path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            const QRegularExpressionMatch m = include.match(line);
            if (!m.hasMatch())
                continue;
            const bool angled = m.captured(1) == u'<';
            const QString target = m.captured(2);
            const QString why = Fault(path, source, angled, target);
            if (!why.isEmpty())
                faults << path + QStringLiteral(": ") + line.trimmed() + QStringLiteral(": ") + why;
        }
    }

    QString Fault(const QString &path, const TUnit &source, bool angled, const QString &target) const
    {
        const QString first = target.section(u'/', 0, 0);
        if (IsFFmpeg(angled, target) && !MayUseFFmpeg(path))
            return QStringLiteral("FFmpeg outside platform/filters, platform/outside and the index tool");
        if (angled && (first == QLatin1String("QtWidgets") || FWidgetHeaders.contains(target)) &&
            !MayUseWidgets(path, target))
            return QStringLiteral("Qt Widgets outside platform/vcl and platform/filters");
        if (angled || !target.contains(u'/'))
            return {};
        const auto unit = FFolders.constFind(first);
        if (unit == FFolders.cend())
            return {};
        if (Rank(*unit) > Rank(source))
            return QStringLiteral("%1/%2 is a higher layer than %3").arg(unit->Layer, unit->Folder, source.Layer);
        if (unit->Layer == QLatin1String("apps") && (source.Layer != unit->Layer || source.Folder != unit->Folder))
            return QStringLiteral("another program's files");
        return {};
    }

    static bool IsFFmpeg(bool angled, const QString &target)
    {
        static const QRegularExpression library(QStringLiteral("^(libav|libsw|libpostproc)"));
        return angled ? library.match(target).hasMatch() : target.startsWith(QLatin1String("filters/ffmpeg/"));
    }
    static bool MayUseFFmpeg(const QString &path)
    {
        return path.startsWith(QLatin1String("platform/filters/")) || path.startsWith(QLatin1String("platform/outside/")) ||
               path.startsWith(QLatin1String("tools/mlmix/"));
    }
    static bool MayUseWidgets(const QString &path, const QString &header)
    {
        // A program may start the widget application itself.
        if (header == QLatin1String("QApplication") && (path.startsWith(QLatin1String("apps/")) || path.startsWith(QLatin1String("tools/"))))
            return true;
        // Video renderers paint into a widget of their own; property pages are dialogs.
        return path.startsWith(QLatin1String("platform/vcl/")) || path.startsWith(QLatin1String("platform/filters/"));
    }

    QString FRoot;
    QHash<QString, TUnit> FFolders; // include folder name -> its unit
    QSet<QString> FWidgetHeaders;
};

TEST(IncludeLayers, TheTreeKeepsItsLayers)
{
    const QStringList faults = TIncludeRules(QStringLiteral(PVR_SOURCE_DIR)).Check();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A small tree with one file per rule shows that each rule catches what it should and
// lets the allowed includes pass.
TEST(IncludeLayers, EachRuleCatchesItsFault)
{
    struct TCase {
        const char *File;
        const char *Include;
        bool Fault;
    };
    const TCase cases[] = {
        {"platform/dshow/A.cpp", "#include \"graph/Graph.h\"", true},      // platform on lib
        {"platform/base/A.h", "#include \"dshow/Pins.h\"", true},          // the ground on platform
        {"lib/graph/A.cpp", "#include \"keyecho/KeyEcho.h\"", true},       // lib on a program
        {"apps/keyecho/A.cpp", "#include \"thumbbench/Form.h\"", true},    // one program on another
        {"lib/graph/A.cpp", "#include <QWidget>", true},                   // widgets in lib
        {"lib/graph/A.cpp", "#include <QtWidgets/QLabel>", true},
        {"platform/dshow/A.cpp", "#include <QWidget>", true},              // widgets in the engine
        {"lib/graph/A.cpp", "#include <QApplication>", true},
        {"tools/discid/A.cpp", "#include <QLabel>", true},
        {"lib/graph/A.cpp", "#include <libavcodec/avcodec.h>", true},      // FFmpeg in lib
        {"lib/graph/A.cpp", "#include \"filters/ffmpeg/FFmpegPtr.h\"", true},
        {"tools/discid/A.cpp", "#include <libavformat/avformat.h>", true}, // not the index tool
        {"lib/graph/A.cpp", "#include \"dshow/Pins.h\"", false},
        {"lib/graph/A.cpp", "#include \"base/Mutex.h\"", false},
        {"lib/graph/A.cpp", "#include <QPainter>", false}, // a gui header, not a widgets one
        {"lib/graph/A.cpp", "#include \"Sibling.h\"", false},
        {"apps/keyecho/A.cpp", "#include \"graph/Graph.h\"", false},
        {"platform/vcl/A.cpp", "#include <QWidget>", false},
        {"platform/filters/render/A.cpp", "#include <QWidget>", false},
        {"platform/filters/pages/A.cpp", "#include <QDialog>", false},
        {"tools/discid/A.cpp", "#include <QApplication>", false}, // a program starting its application
        {"platform/filters/A.cpp", "#include <libavcodec/avcodec.h>", false},
        {"tools/mlmix/A.cpp", "#include <libavformat/avformat.h>", false},
    };
    for (const TCase &c : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        for (const char *folder : {"platform/base", "platform/dshow", "platform/filters", "platform/vcl", "lib/graph",
                                   "apps/keyecho", "apps/thumbbench", "tools"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(folder)));
        const QString path = root.path() + u'/' + QString::fromLatin1(c.File);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(c.Include) + "\n");
        file.close();
        const QStringList faults = TIncludeRules(root.path()).Check();
        EXPECT_EQ(faults.size(), c.Fault ? 1 : 0) << c.File << " " << c.Include << "\n"
                                                  << faults.join(u'\n').toStdString();
    }
}

} // namespace
