// Byte streams: the abstract stream and the memory stream that bitmaps, settings values
// and database blobs are read from and written to.
#pragma once

#include "Classes.h"

#include <QByteArray>
#include <QString>

namespace vcl {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
public:
    virtual qint64 Read(void *buffer, qint64 count) = 0;
    virtual qint64 Write(const void *buffer, qint64 count) = 0;
    virtual qint64 Seek(qint64 offset, TSeekOrigin origin) = 0;
    virtual void SetSize(qint64 size) = 0;

    qint64 Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(qint64 pos) { Seek(pos, TSeekOrigin::soBeginning); }
    qint64 Size();
    // Read or write exactly count bytes or throw "Stream read error" / "Stream write error".
    void ReadBuffer(void *buffer, qint64 count);
    void WriteBuffer(const void *buffer, qint64 count);
    // Copies count bytes from source (all of it from its start when count is 0).
    qint64 CopyFrom(TStream &source, qint64 count);
};

class TMemoryStream : public TStream {
public:
    qint64 Read(void *buffer, qint64 count) override;
    qint64 Write(const void *buffer, qint64 count) override;
    qint64 Seek(qint64 offset, TSeekOrigin origin) override;
    void SetSize(qint64 size) override;

    void Clear();
    const QByteArray &Bytes() const { return FData; }
    void SetBytes(const QByteArray &data) { FData = data; FPosition = 0; }
    void LoadFromStream(TStream &source);
    void SaveToStream(TStream &dest) const;
    // File access throws Exception with "Cannot open file \"<name>\"." on failure.
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;

private:
    QByteArray FData;
    qint64 FPosition = 0;
};

} // namespace vcl
