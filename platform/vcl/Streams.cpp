#include "Streams.h"

#include "SysUtils.h"
#include "files/ReadableFile.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <limits>

namespace vcl {

qint64 TStream::Size()
{
    const qint64 pos = Seek(0, TSeekOrigin::soCurrent);
    const qint64 end = Seek(0, TSeekOrigin::soEnd);
    Seek(pos, TSeekOrigin::soBeginning);
    return end;
}

void TStream::ReadBuffer(void *buffer, qint64 count)
{
    if (count != 0 && Read(buffer, count) != count)
        throw Exception(QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const void *buffer, qint64 count)
{
    if (count != 0 && Write(buffer, count) != count)
        throw Exception(QStringLiteral("Stream write error"));
}

qint64 TStream::CopyFrom(TStream &source, qint64 count)
{
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    char chunk[65536];
    qint64 left = count;
    while (left > 0) {
        const qint64 n = std::min<qint64>(left, sizeof chunk);
        source.ReadBuffer(chunk, n);
        WriteBuffer(chunk, n);
        left -= n;
    }
    return count;
}

qint64 TMemoryStream::Read(void *buffer, qint64 count)
{
    if (count <= 0 || FPosition >= FData.size())
        return 0;
    const qint64 n = std::min<qint64>(count, FData.size() - FPosition);
    std::memcpy(buffer, FData.constData() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

qint64 TMemoryStream::Write(const void *buffer, qint64 count)
{
    if (count <= 0)
        return 0;
    if (FPosition + count > FData.size())
        FData.resize(FPosition + count);
    std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
    FPosition += count;
    return count;
}

qint64 TMemoryStream::Seek(qint64 offset, TSeekOrigin origin)
{
    qint64 base = 0;
    if (origin == TSeekOrigin::soCurrent)
        base = FPosition;
    else if (origin == TSeekOrigin::soEnd)
        base = FData.size();
    FPosition = std::max<qint64>(0, base + offset);
    return FPosition;
}

void TMemoryStream::SetSize(qint64 size)
{
    FData.resize(std::max<qint64>(0, size));
    FPosition = std::min<qint64>(FPosition, FData.size());
}

void TMemoryStream::Clear()
{
    FData.clear();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream &source)
{
    source.SetPosition(0);
    FData.resize(source.Size());
    FPosition = 0;
    source.ReadBuffer(FData.data(), FData.size());
}

void TMemoryStream::SaveToStream(TStream &dest) const
{
    dest.WriteBuffer(FData.constData(), FData.size());
}

void TMemoryStream::LoadFromFile(const QString &fileName)
{
    // Opened without blocking and only when a regular file: a pipe named like a picture
    // would hold the GUI thread until someone wrote to it.
    QByteArray bytes;
    QString error;
    if (!files::ReadWholeFile(fileName, std::numeric_limits<qint64>::max() - 1, bytes, error))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, error));
    FData = std::move(bytes);
    FPosition = 0;
}

void TMemoryStream::SaveToFile(const QString &fileName) const
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(FData) != FData.size())
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, f.errorString()));
}

} // namespace vcl
