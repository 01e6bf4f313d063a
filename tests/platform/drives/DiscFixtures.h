// Fixtures the drive and disc-identification tests share: an isolated settings folder,
// files written in one call, and cue sheets over sparse bin files.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure messages for Qt text types.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QChar &c, std::ostream *os) { *os << '\'' << QString(c).toStdString() << '\''; }

namespace discfixtures {

// Keeps the user's own virtual-drive settings out of the tests: XDG_CONFIG_HOME points at
// a temporary folder and the drive list is read again. Register once per test program.
class TIsolatedConfig : public ::testing::Environment {
public:
    void SetUp() override;

private:
    QTemporaryDir FConfig;
};

constexpr qint64 kCdSector = 2352;

// Writes bytes to path, making its folder; fails the test when it cannot.
void WriteFile(const QString &path, const QByteArray &bytes);

// "cd.cue" in folder, with the given TRACK lines, over a sparse zero-filled "cd.bin" of
// the given number of sectors; returns the cue sheet's path.
QString MakeCue(const QString &folder, const QByteArray &tracks, qint64 sectors);

} // namespace discfixtures
