#include "FileSource.h"

#include "FormatSniffer.h"

#include "com/Memory.h"
#include "dshow/TypeRefusal.h"
#include "files/ReadableFile.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TFileSource::TOutput final : public TBasePin, public IAsyncReader {
public:
    TOutput(TFileSource *filter, const TMediaType &type) : TBasePin(filter, PINDIR_OUTPUT, u"Output"), FOwner(filter), FType(type) {}

    HRESULT QueryInterface(REFIID iid, void **object) override { return TBasePin::QueryInterface(iid, object); }
    ULONG AddRef() override { return TBasePin::AddRef(); }
    ULONG Release() override { return TBasePin::Release(); }

    HRESULT SyncRead(LONGLONG position, LONG length, BYTE *buffer) override
    {
        return FOwner->ReadAt(position, length, buffer);
    }
    HRESULT Length(LONGLONG *total, LONGLONG *available) override
    {
        if (!total || !available)
            return E_POINTER;
        *total = *available = FOwner->FileLength();
        return *total >= 0 ? S_OK : E_FAIL;
    }
    HRESULT GetMediaType(int index, TMediaType *type) override
    {
        if (index != 0)
            return VFW_S_NO_MORE_ITEMS;
        *type = FType;
        return S_OK;
    }

protected:
    HRESULT CheckMediaType(const TMediaType &type) override
    {
        return type.majortype == MEDIATYPE_Stream
                   ? S_OK
                   : RefuseType(TTraceCategory::Source, "file source", type, "its output carries a byte stream only");
    }
    bool QueryPinInterface(REFIID iid, void **object) override
    {
        if (iid != IidOf<IAsyncReader>())
            return false;
        *object = static_cast<IAsyncReader *>(this);
        return true;
    }

private:
    TFileSource *FOwner;
    TMediaType FType;
};

TFileSource::TFileSource() : TBaseFilter(CLSID_FileSourceFilter) {}

TFileSource::~TFileSource()
{
    if (FFile >= 0)
        ::close(FFile);
}

bool TFileSource::QueryExtraInterface(REFIID iid, void **object)
{
    if (iid != IidOf<IFileSourceFilter>())
        return false;
    *object = static_cast<IFileSourceFilter *>(this);
    return true;
}

int TFileSource::PinCount() { return FOutput ? 1 : 0; }

TBasePin *TFileSource::Pin(int index) { return index == 0 ? FOutput.get() : nullptr; }

HRESULT TFileSource::Load(LPCWSTR fileName, const AM_MEDIA_TYPE *type)
{
    if (!fileName)
        return E_POINTER;
    TLockGuard lock(FLock);
    if (FOutput)
        return E_UNEXPECTED;
    // Only regular files: a named pipe or a device named like a recording would block the
    // first read or never end.
    const int file = files::OpenInput(QString::fromUtf16(fileName));
    if (file < 0) {
        const int error = errno;
        PVR_TRACE(Source, "%s refused: %s", qUtf8Printable(QString::fromUtf16(fileName)), std::strerror(error));
        return error == ENOENT ? E_FILE_NOT_FOUND : error == EINVAL || error == EISDIR ? VFW_E_INVALID_FILE_FORMAT
                                                                                       : E_ACCESSDENIED;
    }
    FFile = file;
    FFileName = fileName;

    TMediaType offered(MEDIATYPE_Stream, GUID_NULL, GUID_NULL);
    if (type) {
        offered = TMediaType(*type);
    } else {
        offered.subtype = SubtypeOfContent(QFile::encodeName(QString::fromUtf16(fileName)));
    }
    PVR_TRACE(Source, "%s opened as %s", qUtf8Printable(QString::fromUtf16(fileName)), MediaTypeText(offered).c_str());
    offered.fixedSizeSamples = true;
    offered.sampleSize = 1;
    FOutput = std::make_unique<TOutput>(this, offered);
    return S_OK;
}

GUID TFileSource::SubtypeOfContent(const QByteArray &fileName) const
{
    // The signatures of the usual containers sit in the first bytes; the probe of the
    // rest wants more of the file.
    std::vector<BYTE> head(kProbeBytes);
    const ssize_t n = ::pread(FFile, head.data(), head.size(), 0);
    const std::size_t size = n > 0 ? static_cast<std::size_t>(n) : 0;
    const GUID subtype = SniffStreamSubtype(head.data(), std::min<std::size_t>(size, 4096));
    return subtype != GUID_NULL ? subtype : ProbeStreamSubtype(head.data(), size, fileName.constData());
}

HRESULT TFileSource::GetCurFile(LPWSTR *fileName, AM_MEDIA_TYPE *type)
{
    if (!fileName)
        return E_POINTER;
    TLockGuard lock(FLock);
    *fileName = nullptr;
    if (!FOutput)
        return E_FAIL;
    const std::size_t bytes = (FFileName.size() + 1) * sizeof(char16_t);
    *fileName = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!*fileName)
        return E_OUTOFMEMORY;
    std::copy(FFileName.c_str(), FFileName.c_str() + FFileName.size() + 1, *fileName);
    if (type) {
        TMediaType offered;
        FOutput->GetMediaType(0, &offered);
        return offered.CopyTo(type);
    }
    return S_OK;
}

HRESULT TFileSource::ReadAt(LONGLONG position, LONG length, BYTE *buffer)
{
    if (!buffer)
        return E_POINTER;
    if (position < 0 || length < 0)
        return E_INVALIDARG;
    LONG done = 0;
    while (done < length) {
        const ssize_t n = ::pread(FFile, buffer + done, static_cast<size_t>(length - done), position + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            PVR_TRACE(Source, "read of %ld bytes at %lld failed: %s", static_cast<long>(length - done),
                      static_cast<long long>(position + done), std::strerror(errno));
            return E_FAIL;
        }
        if (n == 0)
            break;
        done += static_cast<LONG>(n);
    }
    return done == length ? S_OK : S_FALSE;
}

LONGLONG TFileSource::FileLength()
{
    struct stat info {};
    if (FFile < 0 || ::fstat(FFile, &info) != 0)
        return -1;
    return info.st_size;
}
