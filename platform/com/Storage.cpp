#include "base/Mutex.h"
#include "com/Storage.h"
#include "com/CompoundFile.h"

#include <QFileInfo>
#include <atomic>

namespace {

using namespace com_detail;

constexpr DWORD kAccessMask = STGM_WRITE | STGM_READWRITE;
constexpr DWORD kShareMask = 0x70;

bool Writes(DWORD mode) { return (mode & kAccessMask) != 0; }

HRESULT CheckName(LPCOLESTR name, QString &out) {
    if (!name) return STG_E_INVALIDPOINTER;
    out = QString::fromUtf16(name);
    if (out.isEmpty() || out.size() > 31) return STG_E_INVALIDNAME;
    for (QChar c : out)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!') return STG_E_INVALIDNAME;
    return S_OK;
}

class TStorage final : public TComObject<IStorage> {
public:
    TStorage(QString path, TStorageNode root, bool writable, bool transacted, bool dirty)
        : FPath(std::move(path)), FRoot(std::move(root)), FWritable(writable), FTransacted(transacted),
          FDirty(dirty) {}

    ~TStorage() override {
        // Direct mode: what was written reaches the file when the storage goes.
        if (FDirty && !FTransacted) Flush();
    }

    HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2, IStream **stream) override {
        if (!stream) return STG_E_INVALIDPOINTER;
        *stream = nullptr;
        QString text;
        if (HRESULT hr = CheckName(name, text); FAILED(hr)) return hr;
        if (reserved1 || reserved2) return STG_E_INVALIDPARAMETER;
        if ((mode & kShareMask) != STGM_SHARE_EXCLUSIVE || !Writes(mode)) return STG_E_INVALIDFLAG;
        if (!FWritable) return STG_E_ACCESSDENIED;
        auto data = std::make_shared<TStreamData>();
        {
            TLockGuard lock(FLock);
            auto it = Find(text);
            if (it != FRoot.Children.end()) {
                if (!(mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
                *it = {text, data, nullptr};
            } else {
                FRoot.Children.push_back({text, data, nullptr});
            }
        }
        FDirty = true;
        *stream = OpenOn(std::move(data), text, true);
        return S_OK;
    }

    HRESULT OpenStream(LPCOLESTR name, void *reserved1, DWORD mode, DWORD reserved2, IStream **stream) override {
        if (!stream) return STG_E_INVALIDPOINTER;
        *stream = nullptr;
        QString text;
        if (HRESULT hr = CheckName(name, text); FAILED(hr)) return hr;
        if (reserved1 || reserved2) return STG_E_INVALIDPARAMETER;
        if ((mode & kShareMask) != STGM_SHARE_EXCLUSIVE || (mode & STGM_CREATE)) return STG_E_INVALIDFLAG;
        if (Writes(mode) && !FWritable) return STG_E_ACCESSDENIED;
        std::shared_ptr<TStreamData> data;
        {
            TLockGuard lock(FLock);
            auto it = Find(text);
            if (it == FRoot.Children.end() || !it->Stream) return STG_E_FILENOTFOUND;
            data = it->Stream;
        }
        *stream = OpenOn(std::move(data), text, Writes(mode));
        return S_OK;
    }

    HRESULT Commit(DWORD) override {
        if (!FWritable) return S_OK;
        return Flush();
    }

private:
    std::vector<TStorageChild>::iterator Find(const QString &name) REQUIRES(FLock) {
        for (auto it = FRoot.Children.begin(); it != FRoot.Children.end(); ++it)
            if (it->Name.compare(name, Qt::CaseInsensitive) == 0) return it;
        return FRoot.Children.end();
    }

    IStream *OpenOn(std::shared_ptr<TStreamData> data, const QString &name, bool writable) {
        auto onWrite = [this] { FDirty = true; };
        return MakeComObject<TMemoryStream>(std::move(data), name, writable, onWrite, ComPtr<IUnknown>(this))
            .Detach();
    }

    HRESULT Flush() {
        TLockGuard lock(FLock);
        const HRESULT hr = WriteCompoundFile(FPath, FRoot);
        if (SUCCEEDED(hr)) FDirty = false;
        return hr;
    }

    const QString FPath;
    TMutex FLock;
    TStorageNode FRoot GUARDED_BY(FLock);
    const bool FWritable;
    const bool FTransacted;
    std::atomic<bool> FDirty;
};

} // namespace

HRESULT StgCreateDocfile(LPCOLESTR name, DWORD mode, DWORD reserved, IStorage **storage) {
    if (!storage) return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    if (!name || !*name) return STG_E_INVALIDNAME;
    if (reserved) return STG_E_INVALIDPARAMETER;
    if (!Writes(mode)) return STG_E_INVALIDFLAG;
    const QString path = QString::fromUtf16(name);
    if (QFileInfo::exists(path) && !(mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
    // The file exists (empty) from now on, so a path that cannot be written fails here.
    const HRESULT hr = WriteCompoundFile(path, TStorageNode{});
    if (FAILED(hr)) return hr;
    *storage = MakeComObject<TStorage>(path, TStorageNode{}, true, (mode & STGM_TRANSACTED) != 0, false).Detach();
    return S_OK;
}

HRESULT StgOpenStorage(LPCOLESTR name, IStorage *priority, DWORD mode, SNB exclude, DWORD reserved,
                       IStorage **storage) {
    if (!storage) return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    if (!name || !*name) return STG_E_INVALIDNAME;
    if (priority || exclude || reserved) return STG_E_INVALIDPARAMETER;
    if (mode & STGM_CREATE) return STG_E_INVALIDFLAG;
    const QString path = QString::fromUtf16(name);
    TStorageNode root;
    const HRESULT hr = ReadCompoundFile(path, root);
    if (FAILED(hr)) return hr;
    *storage = MakeComObject<TStorage>(path, std::move(root), Writes(mode), (mode & STGM_TRANSACTED) != 0, false)
                   .Detach();
    return S_OK;
}
