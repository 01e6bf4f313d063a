// The stream object behind CreateMemoryStream and behind every stream of a storage: the
// bytes live in a QByteArray; a storage stream also reports its name and notifies its
// storage on change so the compound file is rewritten.
#pragma once

#include "base/Mutex.h"
#include "com/Stream.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace com_detail {

// Shared by a storage's directory and every stream object opened on the entry.
struct TStreamData {
    TMutex Lock;
    QByteArray Bytes GUARDED_BY(Lock);
};

class TMemoryStream final : public TComObject<IStream> {
public:
    // `onWrite` runs after each change (may be empty); `writable` false refuses writes.
    TMemoryStream(std::shared_ptr<TStreamData> data, QString name, bool writable,
                  std::function<void()> onWrite, ComPtr<IUnknown> keepAlive);

    HRESULT Read(void *buffer, ULONG count, ULONG *read) override;
    HRESULT Write(const void *buffer, ULONG count, ULONG *written) override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *newPosition) override;
    HRESULT Stat(STATSTG *stat, DWORD statFlag) override;

    QByteArray Snapshot();

private:
    std::shared_ptr<TStreamData> FData;
    QString FName;
    bool FWritable;
    std::function<void()> FOnWrite;
    ComPtr<IUnknown> FKeepAlive; // the storage a stream belongs to outlives the stream
    ULONGLONG FPosition = 0;
};

} // namespace com_detail
