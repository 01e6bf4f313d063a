#include "outside/MlmixFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>

namespace mlmix {

namespace {

constexpr std::uint32_t kStreamBits = 0x0F;
constexpr std::uint8_t kEntryBits = 0x07;
constexpr int kIndexFixedBytes = 4 + 4 + 4 * 4 + 4; // after the type code text

bool IsPictureType(char c) { return c == 0 || c == 'I' || c == 'B' || c == 'P'; }

// Bounds-checked little-endian reading over the whole file. Every read either succeeds or
// leaves a failure result that the caller returns.
class TCursor {
public:
    explicit TCursor(QByteArrayView bytes) : FBytes(bytes) {}

    qsizetype Left() const { return FBytes.size() - FPos; }
    bool AtEnd() const { return FPos == FBytes.size(); }

    bool Take(void *out, qsizetype n) {
        if (Left() < n) return false;
        std::memcpy(out, FBytes.data() + FPos, static_cast<std::size_t>(n));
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
        if (Left() < qsizetype(n)) return VFW_E_FILE_TOO_SHORT;
        const QByteArrayView raw = FBytes.sliced(FPos, n);
        FPos += n;
        text = QString::fromUtf8(raw);
        return S_OK;
    }

private:
    QByteArrayView FBytes;
    qsizetype FPos = 0;
};

HRESULT ParseStreamNumbers(TCursor &in, TIndex &index) {
    std::uint32_t bits = 0;
    TStreamNumber *numbers[] = {&index.ProgramNumber, &index.Pid, &index.StreamId, &index.SubStreamId};
    if (!in.Get(bits)) return VFW_E_FILE_TOO_SHORT;
    if (bits & ~kStreamBits) return VFW_E_INVALID_FILE_FORMAT;
    for (int i = 0; i < 4; ++i) {
        if (!in.Get(numbers[i]->Value)) return VFW_E_FILE_TOO_SHORT;
        numbers[i]->Valid = (bits >> i) & 1;
    }
    return S_OK;
}

HRESULT ParseEntry(TCursor &in, TEntry &entry) {
    std::uint8_t bits = 0, type = 0;
    std::uint16_t zero = 0;
    in.Get(entry.Number); // the caller has checked that the whole entry is there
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
    index.Entries.resize(count);
    for (TEntry &entry : index.Entries) {
        hr = ParseEntry(in, entry);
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
        Put(out, e.Number);
        Put(out, static_cast<std::uint8_t>((e.TimeValid ? 1 : 0) | (e.NumberValid ? 2 : 0) | (e.OffsetValid ? 4 : 0)));
        Put(out, static_cast<std::uint8_t>(e.PictureType));
        Put(out, std::uint16_t(0));
        Put(out, e.Time);
        Put(out, e.OffsetValid ? e.Offset : 0);
    }
}

bool TextFits(const QString &text) { return text.toUtf8().size() <= qsizetype(kMaxTextBytes); }

} // namespace

HRESULT Parse(QByteArrayView bytes, TFile &file) {
    TCursor in(bytes);
    char magic[sizeof kMagic];
    if (!in.Take(magic, sizeof magic))
        return bytes.size() > 0 && std::memcmp(bytes.data(), kMagic, bytes.size()) != 0
                   ? VFW_E_INVALID_FILE_FORMAT
                   : VFW_E_FILE_TOO_SHORT;
    if (std::memcmp(magic, kMagic, sizeof magic) != 0) return VFW_E_INVALID_FILE_FORMAT;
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

HRESULT Load(const QString &path, TFile &file) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) return STG_E_FILENOTFOUND;
    if (info.size() > kMaxFileBytes) return E_OUTOFMEMORY;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return STG_E_ACCESSDENIED;
    // Read at most one byte past the limit so a file that grows meanwhile is still bounded.
    const QByteArray bytes = f.read(kMaxFileBytes + 1);
    if (f.error() != QFileDevice::NoError) return STG_E_READFAULT;
    if (bytes.size() > kMaxFileBytes) return E_OUTOFMEMORY;
    return Parse(bytes, file);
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

HRESULT Save(const QString &path, const TFile &file) {
    QByteArray bytes;
    const HRESULT hr = Serialize(file, bytes);
    if (FAILED(hr)) return hr;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return STG_E_WRITEFAULT;
    return S_OK;
}

} // namespace mlmix
