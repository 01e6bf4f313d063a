#include "outside/MlmixFormat.h"

#include "files/ReadableFile.h"
#include "files/SafeWrite.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace mlmix {

namespace {

constexpr std::uint32_t kStreamBits = 0x0F;
constexpr std::uint8_t kEntryBits = 0x07;
constexpr int kIndexFixedBytes = 4 + 4 + 4 * 4 + 4; // after the type code text

bool IsPictureType(char c) { return c == 0 || c == 'I' || c == 'B' || c == 'P'; }

// Bounds-checked little-endian reading, over bytes in memory or straight from an open file
// whose size is known, so that a damaged header or count is found before the body is read
// and nothing is allocated beyond what the input really holds. Every read either succeeds
// or leaves a failure result that the caller returns.
class TCursor {
public:
    explicit TCursor(QByteArrayView bytes) : FBytes(bytes), FSize(bytes.size()) {}
    TCursor(QIODevice &file, qint64 size) : FFile(&file), FSize(size) {}

    qint64 Left() const { return FSize - FPos; }
    bool AtEnd() const { return FPos == FSize; }
    bool ReadFailed() const { return FReadFailed; }

    bool Take(void *out, qint64 n) {
        if (Left() < n) return false;
        if (FFile) {
            if (FFile->read(static_cast<char *>(out), n) != n) {
                FReadFailed = true;
                return false;
            }
        } else {
            std::memcpy(out, FBytes.data() + FPos, static_cast<std::size_t>(n));
        }
        FPos += n;
        return true;
    }
    template <class T>
    bool Get(T &value) {
        unsigned char raw[sizeof(T)];
        if (!Take(raw, sizeof(T))) return false;
        std::make_unsigned_t<T> u = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            u |= static_cast<std::make_unsigned_t<T>>(raw[i]) << (8 * i);
        value = static_cast<T>(u);
        return true;
    }
    // VFW_E_FILE_TOO_SHORT or VFW_E_INVALID_FILE_FORMAT on failure.
    HRESULT Text(QString &text) {
        std::uint32_t n = 0;
        if (!Get(n)) return VFW_E_FILE_TOO_SHORT;
        if (n > kMaxTextBytes) return VFW_E_INVALID_FILE_FORMAT;
        QByteArray raw(qsizetype(n), Qt::Uninitialized);
        if (!Take(raw.data(), n)) return VFW_E_FILE_TOO_SHORT;
        text = QString::fromUtf8(raw);
        return S_OK;
    }

private:
    QByteArrayView FBytes;
    QIODevice *FFile = nullptr;
    qint64 FSize = 0;
    qint64 FPos = 0;
    bool FReadFailed = false;
};

HRESULT ParseStreamNumbers(TCursor &in, TIndex &index) {
    std::uint32_t bits = 0;
    TStreamNumber *numbers[] = {&index.ProgramNumber, &index.Pid, &index.StreamId, &index.SubStreamId};
    if (!in.Get(bits)) return VFW_E_FILE_TOO_SHORT;
    if (bits & ~kStreamBits) return VFW_E_INVALID_FILE_FORMAT;
    for (int i = 0; i < 4; ++i) {
        if (!in.Get(numbers[i]->Value)) return VFW_E_FILE_TOO_SHORT;
        numbers[i]->Valid = (bits >> i) & 1;
        if (!numbers[i]->Valid && numbers[i]->Value != 0) return VFW_E_INVALID_FILE_FORMAT;
    }
    return S_OK;
}

// `in` holds at least one whole entry.
HRESULT ParseEntry(TCursor &in, TEntry &entry) {
    std::uint8_t bits = 0, type = 0;
    std::uint16_t zero = 0;
    in.Get(entry.Number);
    in.Get(bits);
    in.Get(type);
    in.Get(zero);
    in.Get(entry.Time);
    in.Get(entry.Offset);
    if ((bits & ~kEntryBits) || zero != 0 || !IsPictureType(static_cast<char>(type)))
        return VFW_E_INVALID_FILE_FORMAT;
    entry.TimeValid = bits & 1;
    entry.NumberValid = bits & 2;
    entry.OffsetValid = bits & 4;
    entry.PictureType = static_cast<char>(type);
    // A value whose bit is clear is stored as 0, as Serialize writes it.
    if ((!entry.TimeValid && entry.Time) || (!entry.NumberValid && entry.Number) ||
        (!entry.OffsetValid && entry.Offset))
        return VFW_E_INVALID_FILE_FORMAT;
    return S_OK;
}

HRESULT ParseIndex(TCursor &in, TIndex &index) {
    HRESULT hr = in.Text(index.TypeCode);
    if (FAILED(hr)) return hr;
    hr = ParseStreamNumbers(in, index);
    if (FAILED(hr)) return hr;
    std::uint32_t count = 0;
    if (!in.Get(count)) return VFW_E_FILE_TOO_SHORT;
    if (qint64(count) * kEntryBytes > in.Left()) return VFW_E_FILE_TOO_SHORT;
    QByteArray block(qsizetype(count) * kEntryBytes, Qt::Uninitialized);
    if (!in.Take(block.data(), block.size())) return VFW_E_FILE_TOO_SHORT;
    TCursor entries{QByteArrayView(block)};
    index.Entries.resize(count);
    for (TEntry &entry : index.Entries) {
        hr = ParseEntry(entries, entry);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

template <class T>
void Put(QByteArray &out, T value) {
    auto u = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.append(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void PutText(QByteArray &out, const QByteArray &utf8) {
    Put(out, static_cast<std::uint32_t>(utf8.size()));
    out.append(utf8);
}

void PutIndex(QByteArray &out, const TIndex &index) {
    PutText(out, index.TypeCode.toUtf8());
    const TStreamNumber *numbers[] = {&index.ProgramNumber, &index.Pid, &index.StreamId, &index.SubStreamId};
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        if (numbers[i]->Valid) bits |= 1u << i;
    Put(out, bits);
    for (const TStreamNumber *n : numbers)
        Put(out, n->Valid ? n->Value : 0);
    Put(out, static_cast<std::uint32_t>(index.Entries.size()));
    for (const TEntry &e : index.Entries) {
        Put(out, e.NumberValid ? e.Number : 0);
        Put(out, static_cast<std::uint8_t>((e.TimeValid ? 1 : 0) | (e.NumberValid ? 2 : 0) | (e.OffsetValid ? 4 : 0)));
        Put(out, static_cast<std::uint8_t>(e.PictureType));
        Put(out, std::uint16_t(0));
        Put(out, e.TimeValid ? e.Time : 0);
        Put(out, e.OffsetValid ? e.Offset : std::int64_t(0));
    }
}

bool TextFits(const QString &text) { return text.toUtf8().size() <= qsizetype(kMaxTextBytes); }

} // namespace

namespace {

HRESULT ParseFile(TCursor &in, TFile &file) {
    char magic[sizeof kMagic];
    const qint64 head = qMin<qint64>(in.Left(), sizeof magic);
    if (!in.Take(magic, head)) return in.ReadFailed() ? STG_E_READFAULT : VFW_E_FILE_TOO_SHORT;
    if (std::memcmp(magic, kMagic, static_cast<std::size_t>(head)) != 0) return VFW_E_INVALID_FILE_FORMAT;
    if (head < qint64(sizeof magic)) return VFW_E_FILE_TOO_SHORT;
    std::uint32_t version = 0;
    if (!in.Get(version)) return VFW_E_FILE_TOO_SHORT;
    if (version != kVersion) return VFW_E_INVALID_FILE_VERSION;

    TFile result;
    HRESULT hr = in.Text(result.MediaFileName);
    if (SUCCEEDED(hr)) hr = in.Text(result.MediaFileTypeCode);
    if (FAILED(hr)) return hr;
    std::uint32_t indexCount = 0;
    if (!in.Get(indexCount)) return VFW_E_FILE_TOO_SHORT;
    if (indexCount == 0) return VFW_E_INVALID_FILE_FORMAT;
    // Each index needs at least its empty type code and fixed fields.
    if (qint64(indexCount) * (4 + kIndexFixedBytes) > in.Left()) return VFW_E_FILE_TOO_SHORT;
    result.Indexes.resize(indexCount);
    for (TIndex &index : result.Indexes) {
        hr = ParseIndex(in, index);
        if (FAILED(hr)) return hr;
    }
    if (!in.AtEnd()) return VFW_E_INVALID_FILE_FORMAT;
    file = std::move(result);
    return S_OK;
}

} // namespace

HRESULT Parse(QByteArrayView bytes, TFile &file) {
    TCursor in(bytes);
    return ParseFile(in, file);
}

HRESULT Load(const QString &path, TFile &file) {
    const int fd = files::OpenInput(path);
    if (fd < 0) return errno == ENOENT || errno == EISDIR ? STG_E_FILENOTFOUND
                       : errno == EINVAL                 ? VFW_E_INVALID_FILE_FORMAT
                                                         : STG_E_ACCESSDENIED;
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return STG_E_ACCESSDENIED;
    }
    const qint64 size = f.size();
    if (size > kMaxFileBytes) return E_OUTOFMEMORY;
    // The header and every count are checked against the size before the part they
    // describe is read, so a damaged file costs no more than its header.
    TCursor in(f, size);
    const HRESULT hr = ParseFile(in, file);
    return in.ReadFailed() ? STG_E_READFAULT : hr;
}

HRESULT Serialize(const TFile &file, QByteArray &bytes) {
    if (file.Indexes.empty() || !TextFits(file.MediaFileName) || !TextFits(file.MediaFileTypeCode))
        return E_INVALIDARG;
    qint64 entryCount = 0;
    for (const TIndex &index : file.Indexes) {
        if (!TextFits(index.TypeCode) || index.Entries.size() > UINT32_MAX) return E_INVALIDARG;
        for (const TEntry &e : index.Entries)
            if (!IsPictureType(e.PictureType)) return E_INVALIDARG;
        entryCount += qint64(index.Entries.size());
    }
    QByteArray out;
    out.reserve(qsizetype(64 + entryCount * kEntryBytes));
    out.append(kMagic, sizeof kMagic);
    Put(out, kVersion);
    PutText(out, file.MediaFileName.toUtf8());
    PutText(out, file.MediaFileTypeCode.toUtf8());
    Put(out, static_cast<std::uint32_t>(file.Indexes.size()));
    for (const TIndex &index : file.Indexes)
        PutIndex(out, index);
    bytes = std::move(out);
    return S_OK;
}

HRESULT Save(const QString &path, const TFile &file, QString *reason) {
    QByteArray bytes;
    const HRESULT hr = Serialize(file, bytes);
    if (FAILED(hr)) return hr;
    QString error;
    if (files::ReplaceFile(path, bytes, error)) return S_OK;
    if (reason) *reason = error;
    return STG_E_WRITEFAULT;
}

} // namespace mlmix
