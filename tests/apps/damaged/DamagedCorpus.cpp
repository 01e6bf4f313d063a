#include "DamagedCorpus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace damaged {

namespace {

using TEdit = std::function<bool(const QString &videoTs)>;

QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file (never writing through the original's hard link).
bool Write(const QString &path, const QByteArray &bytes)
{
    QFile::remove(path);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

std::uint32_t Be32(const QByteArray &b, int at)
{
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint8_t(b[at + 3]);
}

// An edit of one information file and of its backup alike, so the backup cannot mend it.
TEdit BothTables(const QString &name, std::function<bool(QByteArray &)> change)
{
    return [name, change](const QString &videoTs) {
        for (const QString &file : {name + ".IFO", name + ".BUP"}) {
            QByteArray bytes = Read(videoTs + "/" + file);
            if (bytes.isEmpty() || !change(bytes) || !Write(videoTs + "/" + file, bytes))
                return false;
        }
        return true;
    };
}

TEdit Bytes(const QString &file, std::function<bool(QByteArray &)> change)
{
    return [file, change](const QString &videoTs) {
        QByteArray bytes = Read(videoTs + "/" + file);
        return !bytes.isEmpty() && change(bytes) && Write(videoTs + "/" + file, bytes);
    };
}

bool FlipBits(QByteArray &bytes, unsigned seed, int count, int from)
{
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i) {
        const int at = from + static_cast<int>(random() % static_cast<unsigned>(bytes.size() - from));
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
    }
    return true;
}

bool RandomRange(QByteArray &bytes, int at, int length)
{
    std::mt19937 random(7);
    for (int i = at; i < at + length && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(random());
    return true;
}

// The title table (its sector is named at 0xC4 of the manager's header): a field of the
// table or of its first title.
std::function<bool(QByteArray &)> TitleTableByte(int offset, std::uint8_t value)
{
    return [offset, value](QByteArray &b) {
        const int table = static_cast<int>(Be32(b, 0xC4)) * 2048;
        if (table <= 0 || table + offset >= b.size())
            return false;
        b[table + offset] = static_cast<char>(value);
        return true;
    };
}

// The first pre-command of the first-play program chain (named at 0x84) replaced by
// `command`, eight bytes of the DVD's command set.
std::function<bool(QByteArray &)> FirstPlayCommand(QByteArray command)
{
    return [command](QByteArray &b) {
        const int pgc = static_cast<int>(Be32(b, 0x84));
        if (pgc <= 0 || pgc + 0xE6 > b.size())
            return false;
        const int table = pgc + ((std::uint8_t(b[pgc + 0xE4]) << 8) | std::uint8_t(b[pgc + 0xE5]));
        if (table == pgc || table + 16 > b.size() || ((std::uint8_t(b[table]) << 8) | std::uint8_t(b[table + 1])) < 1)
            return false;
        b.replace(table + 8, 8, command);
        return true;
    };
}

struct TKind {
    const char *Name;
    TEdit Edit;
};

} // namespace

QStringList MakeCorpus(const QString &volume, const QString &folder)
{
    QDir source(volume + "/VIDEO_TS");
    const QByteArray linkPgcn99("\x20\x04\x00\x00\x00\x00\x00\x63", 8);
    const std::vector<TKind> kinds = {
        {"flipped-vmg", Bytes("VIDEO_TS.IFO", [](QByteArray &b) { return FlipBits(b, 1, 24, 0x80); })},
        {"flipped-vts", BothTables("VTS_01_0", [](QByteArray &b) { return FlipBits(b, 2, 24, 0x80); })},
        {"random-menu-video", Bytes("VIDEO_TS.VOB", [](QByteArray &b) { return RandomRange(b, 4096, 2000); })},
        {"zeroed-title-video", Bytes("VTS_01_1.VOB", [](QByteArray &b) {
             b.replace(0, std::min<int>(b.size(), 512 << 10), QByteArray(std::min<int>(b.size(), 512 << 10), 0));
             return true;
         })},
        {"cut-vmg", BothTables("VIDEO_TS", [](QByteArray &b) {
             b.truncate(b.size() / 3);
             return true;
         })},
        {"cut-title-video", Bytes("VTS_01_1.VOB", [](QByteArray &b) {
             b.truncate(b.size() / 5);
             return true;
         })},
        {"no-titles", BothTables("VIDEO_TS", TitleTableByte(1, 0))},
        {"title-in-missing-set", BothTables("VIDEO_TS", TitleTableByte(8 + 6, 99))},
        {"first-play-links-missing-chain", BothTables("VIDEO_TS", FirstPlayCommand(linkPgcn99))},
        {"fifo-title-set", [](const QString &videoTs) {
             QFile::remove(videoTs + "/VTS_01_0.IFO");
             return ::mkfifo(QFile::encodeName(videoTs + "/VTS_01_0.IFO").constData(), 0600) == 0;
         }},
        {"sparse-title-video", [](const QString &videoTs) {
             const QString file = videoTs + "/VTS_01_1.VOB";
             const qint64 size = QFileInfo(file).size();
             QFile::remove(file);
             QFile f(file);
             return f.open(QIODevice::WriteOnly) && f.resize(size); // a hole of the same length
         }},
    };
    QStringList made;
    for (const TKind &kind : kinds) {
        const QString copy = folder + "/" + kind.Name;
        const QString videoTs = copy + "/VIDEO_TS";
        QDir(copy).removeRecursively();
        QDir().mkpath(videoTs);
        for (const QString &name : source.entryList(QDir::Files))
            ::link(QFile::encodeName(source.filePath(name)).constData(), QFile::encodeName(videoTs + "/" + name).constData());
        if (kind.Edit(videoTs))
            made << copy;
    }
    return made;
}

} // namespace damaged
