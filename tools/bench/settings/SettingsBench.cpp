// Open a 1 MB settings file of 20,000 keys, read every key, change every tenth and write
// it out: once with TVxIniFileManager, once with QSettings in INI format, alternating on
// a fresh copy of the same file. Then the cost of one key look-up in files of growing
// size, which should stay flat.
//
// Usage: settings_bench [runs]   (default 7; the median run is reported)
#include "settings/VxIniFileManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKeysPerSection = 100;

QString SectionName(int s) { return QStringLiteral("Section%1").arg(s, 4, 10, QLatin1Char('0')); }
QString KeyName(int k) { return QStringLiteral("Key%1").arg(k, 5, 10, QLatin1Char('0')); }

// 50 bytes a line: "Key00042=" and a 39-character value, CR LF.
QByteArray MakeFile(int keys)
{
    QByteArray out;
    out.reserve(keys * 50 + keys / kKeysPerSection * 20);
    for (int i = 0; i < keys; ++i) {
        if (i % kKeysPerSection == 0)
            out += (u'[' + SectionName(i / kKeysPerSection) + QStringLiteral("]\r\n")).toLatin1();
        QByteArray value = "Value " + QByteArray::number(i) + ' ';
        value += QByteArray(39 - value.size(), 'x');
        out += KeyName(i).toLatin1() + '=' + value + "\r\n";
    }
    return out;
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double RunManager(const QString &folder, const QString &name, int keys)
{
    const auto start = Clock::now();
    TVxIniFileManager m(nullptr);
    m.SetIniFileType(itIDE);
    m.SetIniFilePath(folder);
    m.SetIniFileName(name);
    if (!m.OpenIniFile())
        qFatal("open failed");
    qsizetype total = 0;
    for (int i = 0; i < keys; ++i) {
        const QString section = SectionName(i / kKeysPerSection);
        const QString key = KeyName(i);
        const QString value = m.StringValue(section, key);
        total += value.size();
        if (i % 10 == 0)
            m.SetStringValue(section, key, value + u'!');
    }
    if (!m.UpdateFile())
        qFatal("write failed");
    const double s = Seconds(Clock::now() - start);
    if (total != qsizetype(keys) * 39)
        qFatal("wrong values read");
    return s;
}

double RunQSettings(const QString &path, int keys)
{
    const auto start = Clock::now();
    qsizetype total = 0;
    {
        QSettings settings(path, QSettings::IniFormat);
        for (int i = 0; i < keys; ++i) {
            const QString full = SectionName(i / kKeysPerSection) + u'/' + KeyName(i);
            const QString value = settings.value(full).toString();
            total += value.size();
            if (i % 10 == 0)
                settings.setValue(full, value + u'!');
        }
        settings.sync();
        if (settings.status() != QSettings::NoError)
            qFatal("QSettings failed");
    }
    const double s = Seconds(Clock::now() - start);
    if (total != qsizetype(keys) * 39)
        qFatal("wrong values read by QSettings");
    return s;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Nanoseconds for one StringValue on an open file of the given number of keys.
double LookupNs(const QString &folder, int keys)
{
    WriteFile(folder + "/lookup.ini", MakeFile(keys));
    TVxIniFileManager m(nullptr);
    m.SetIniFileType(itIDE);
    m.SetIniFilePath(folder);
    m.SetIniFileName("lookup.ini");
    if (!m.OpenIniFile())
        qFatal("open failed");
    const int reads = 200000;
    std::vector<std::pair<QString, QString>> names;
    for (int i = 0; i < 1000; ++i) {
        const int k = static_cast<int>((i * 7919LL) % keys);
        names.emplace_back(SectionName(k / kKeysPerSection), KeyName(k));
    }
    qsizetype total = 0;
    const auto start = Clock::now();
    for (int i = 0; i < reads; ++i) {
        const auto &[section, key] = names[static_cast<size_t>(i) % names.size()];
        total += m.StringValue(section, key).size();
    }
    const double ns = Seconds(Clock::now() - start) * 1e9 / reads;
    if (total != qsizetype(reads) * 39)
        qFatal("wrong values in look-up run");
    return ns;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const int keys = 20000;
    QTemporaryDir dir;
    const QByteArray original = MakeFile(keys);
    const QString ours = dir.filePath("ours.ini");
    const QString theirs = dir.filePath("qsettings.ini");
    std::vector<double> oursTimes, theirTimes;
    for (int r = 0; r < runs; ++r) {
        WriteFile(ours, original);
        oursTimes.push_back(RunManager(dir.path(), "ours.ini", keys));
        WriteFile(theirs, original);
        theirTimes.push_back(RunQSettings(theirs, keys));
    }
    const double a = Median(oursTimes);
    const double b = Median(theirTimes);
    std::printf("file: %lld bytes, %d keys in %d sections; median of %d runs\n",
                static_cast<long long>(original.size()), keys, keys / kKeysPerSection, runs);
    std::printf("open, read all, change every tenth, write out:\n");
    std::printf("  TVxIniFileManager     %8.2f ms\n", a * 1e3);
    std::printf("  QSettings (IniFormat) %8.2f ms\n", b * 1e3);
    std::printf("  ratio QSettings / ours  %.2f\n", b / a);
    std::printf("one key look-up on an open file:\n");
    for (const int n : {2000, 20000, 200000})
        std::printf("  %7d keys  %7.1f ns\n", n, LookupNs(dir.path(), n));
    return 0;
}
