// The layers of the tree, read from the #include lines: apps and tools stand on lib, lib
// on platform. Inside platform each folder stands only on the folders ranked below it:
//
//   base < com, files < dshow < vcl < drives < filters < outside
//
// (com and files share a rank and do not include each other). The interfaces that filters
// and outside share live in dshow, so the filters never include outside. The folders of lib
// may include each other but form no cycle, except the one the component design asks for:
// the player shows the controls' overlay bitmap (controls/VxVMRBitmap.h) while the controls
// drive the player. lib and apps use the filters through dshow's interfaces and the
// headers at the top of platform/filters; the filters' own folders (dvd/, pages/, render/,
// ffmpeg/) are private to them. Qt Widgets stays in platform/vcl and in the filters' own
// windows (video renderers, property pages) in platform/filters; FFmpeg stays in
// platform/filters, platform/outside and the index tool.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// Where a file or an include target sits: "platform/dshow", "lib/graph", "apps/keyecho".
struct TUnit {
    QString Layer; // platform, lib, apps, tools
    QString Folder;
};

// platform's folders, lowest first.
int PlatformRank(const QString &folder)
{
    static const QHash<QString, int> ranks{
        {QStringLiteral("base"), 0},  {QStringLiteral("com"), 1},    {QStringLiteral("files"), 1},
        {QStringLiteral("dshow"), 2}, {QStringLiteral("vcl"), 3},    {QStringLiteral("drives"), 4},
        {QStringLiteral("filters"), 5}, {QStringLiteral("outside"), 6},
    };
    return ranks.value(folder, -1);
}

int Rank(const TUnit &unit)
{
    if (unit.Layer == QLatin1String("platform"))
        return 0;
    if (unit.Layer == QLatin1String("lib"))
        return 1;
    return 2; // apps and tools
}

QString NameOf(const TUnit &unit) { return unit.Layer + u'/' + unit.Folder; }

// The one folder cycle allowed: the player includes the controls' overlay bitmap.
bool IsAllowedBackEdge(const TUnit &source, const QString &target)
{
    return NameOf(source) == QLatin1String("lib/player") && target == QLatin1String("controls/VxVMRBitmap.h");
}

QSet<QString> EntriesOf(const QString &dir)
{
    const QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    return QSet<QString>(names.begin(), names.end());
}

class TIncludeRules {
    using TEdges = std::map<QString, std::set<QString>>; // folder -> the folders it includes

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
        TEdges edges;
        for (const QString &layer : {QStringLiteral("platform"), QStringLiteral("lib"), QStringLiteral("apps"), QStringLiteral("tools")}) {
            QDirIterator it(FRoot + u'/' + layer, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = QDir(FRoot).relativeFilePath(it.next());
                CheckFile(path, faults, edges);
            }
        }
        CheckCycles(edges, faults);
        return faults;
    }

private:
    void CheckFile(const QString &path, QStringList &faults, TEdges &edges) const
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
            NoteEdge(source, angled, target, edges);
        }
    }

    // Remembers which folder includes which, for the cycle check.
    void NoteEdge(const TUnit &source, bool angled, const QString &target, TEdges &edges) const
    {
        if (angled || source.Folder.isEmpty() || IsAllowedBackEdge(source, target))
            return;
        const auto unit = FFolders.constFind(target.section(u'/', 0, 0));
        if (unit != FFolders.cend() && NameOf(*unit) != NameOf(source))
            edges[NameOf(source)].insert(NameOf(*unit));
    }

    // One line per group of folders that include each other (Tarjan's components).
    static void CheckCycles(TEdges &edges, QStringList &faults)
    {
        std::map<QString, int> index, low;
        std::vector<QString> stack;
        std::set<QString> onStack;
        int next = 0;
        const std::function<void(const QString &)> visit = [&](const QString &folder) {
            index[folder] = low[folder] = next++;
            stack.push_back(folder);
            onStack.insert(folder);
            for (const QString &target : edges[folder]) {
                if (!index.count(target)) {
                    visit(target);
                    low[folder] = std::min(low[folder], low[target]);
                } else if (onStack.count(target)) {
                    low[folder] = std::min(low[folder], index[target]);
                }
            }
            if (low[folder] != index[folder])
                return;
            QStringList group;
            QString member;
            do {
                member = stack.back();
                stack.pop_back();
                onStack.erase(member);
                group << member;
            } while (member != folder);
            if (group.size() > 1) {
                group.sort();
                faults << QStringLiteral("folders include each other: ") + group.join(QStringLiteral(", "));
            }
        };
        std::vector<QString> folders;
        for (const auto &edge : edges)
            folders.push_back(edge.first);
        for (const QString &folder : folders)
            if (!index.count(folder))
                visit(folder);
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
        if (unit->Layer == QLatin1String("platform") && source.Layer == unit->Layer && unit->Folder != source.Folder) {
            if (PlatformRank(source.Folder) < 0)
                return QStringLiteral("platform/%1 has no rank among platform's folders").arg(source.Folder);
            if (PlatformRank(unit->Folder) < 0 || PlatformRank(unit->Folder) >= PlatformRank(source.Folder))
                return QStringLiteral("platform/%1 is not below platform/%2").arg(unit->Folder, source.Folder);
        }
        if (IsPrivateFilterHeader(target) && (source.Layer == QLatin1String("lib") || source.Layer == QLatin1String("apps")))
            return QStringLiteral("a header private to platform/filters");
        if (unit->Layer == QLatin1String("apps") && (source.Layer != unit->Layer || source.Folder != unit->Folder))
            return QStringLiteral("another program's files");
        return {};
    }

    // The filters' own folders; their top-level headers are the public ones.
    static bool IsPrivateFilterHeader(const QString &target)
    {
        return target.startsWith(QLatin1String("filters/")) && target.count(u'/') > 1;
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

// The faults the rules find in a small tree made of the given files, one include line each.
QStringList FaultsOf(const std::vector<std::pair<const char *, const char *>> &files)
{
    QTemporaryDir root;
    if (!root.isValid())
        return {QStringLiteral("no temporary folder")};
    for (const char *folder : {"platform/base", "platform/com", "platform/files", "platform/dshow", "platform/vcl",
                               "platform/drives", "platform/filters", "platform/outside", "lib/graph", "lib/keyframes",
                               "lib/panels", "lib/player", "lib/controls", "apps/keyecho", "apps/thumbbench", "tools"})
        QDir(root.path()).mkpath(QString::fromLatin1(folder));
    for (const auto &[name, include] : files) {
        const QString path = root.path() + u'/' + QString::fromLatin1(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {QStringLiteral("cannot write ") + path};
        file.write(QByteArray(include) + "\n");
    }
    return TIncludeRules(root.path()).Check();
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
        {"platform/filters/A.h", "#include \"outside/ConfigInterfaces.h\"", true}, // platform's folders
        {"platform/com/A.h", "#include \"files/ReadableFile.h\"", true},   // one rank
        {"platform/dshow/A.h", "#include \"vcl/Bitmap.h\"", true},
        {"platform/vcl/A.h", "#include \"drives/DriveVolume.h\"", true},
        {"platform/spare/A.h", "#include \"base/Mutex.h\"", true},         // a folder without a rank
        {"lib/player/A.cpp", "#include \"filters/dvd/DvdState.h\"", true}, // the filters' own headers
        {"apps/keyecho/A.cpp", "#include \"filters/pages/PropertyFrame.h\"", true},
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
        {"lib/keyframes/A.cpp", "#include \"filters/StockFilters.h\"", false},
        {"tools/bench/A.cpp", "#include \"filters/dvd/LibDvdnav.h\"", false},
        {"platform/outside/A.h", "#include \"filters/Splitter.h\"", false},
        {"platform/drives/A.cpp", "#include \"vcl/SysUtils.h\"", false},
        {"platform/filters/dvd/A.cpp", "#include \"filters/pages/PageClasses.h\"", false},
        {"platform/files/A.cpp", "#include \"base/Mutex.h\"", false},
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
        const QStringList faults = FaultsOf({{c.File, c.Include}});
        EXPECT_EQ(faults.size(), c.Fault ? 1 : 0) << c.File << " " << c.Include << "\n"
                                                  << faults.join(u'\n').toStdString();
    }
}

// lib's folders may include each other, but not round in a circle, except the player and
// the controls through the overlay bitmap.
TEST(IncludeLayers, FolderCyclesAreFound)
{
    struct TCase {
        const char *Name;
        std::vector<std::pair<const char *, const char *>> Files;
        bool Fault;
    };
    const TCase cases[] = {
        {"two folders",
         {{"lib/graph/A.h", "#include \"keyframes/B.h\""}, {"lib/keyframes/B.h", "#include \"graph/A.h\""}},
         true},
        {"three folders",
         {{"lib/graph/A.h", "#include \"keyframes/B.h\""},
          {"lib/keyframes/B.h", "#include \"panels/C.h\""},
          {"lib/panels/C.h", "#include \"graph/A.h\""}},
         true},
        {"one way",
         {{"lib/graph/A.h", "#include \"keyframes/B.h\""}, {"lib/keyframes/B.h", "#include \"base/Mutex.h\""}},
         false},
        {"the player shows the overlay bitmap",
         {{"lib/player/A.h", "#include \"controls/VxVMRBitmap.h\""}, {"lib/controls/B.h", "#include \"player/A.h\""}},
         false},
        {"the player on another control",
         {{"lib/player/A.h", "#include \"controls/VxPlayerTimeline.h\""},
          {"lib/controls/B.h", "#include \"player/A.h\""}},
         true},
    };
    for (const TCase &c : cases) {
        const QStringList faults = FaultsOf(c.Files);
        EXPECT_EQ(faults.size(), c.Fault ? 1 : 0) << c.Name << "\n" << faults.join(u'\n').toStdString();
    }
}

} // namespace
