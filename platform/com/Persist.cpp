#include "com/Persist.h"
#include "com/ClassRegistry.h"

namespace {

void PutLE(BYTE *p, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}
std::uint32_t GetLE(const BYTE *p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

} // namespace

HRESULT WriteClassStm(IStream *stream, REFCLSID clsid) {
    if (!stream) return E_INVALIDARG;
    BYTE raw[16];
    PutLE(raw, clsid.Data1, 4);
    PutLE(raw + 4, clsid.Data2, 2);
    PutLE(raw + 6, clsid.Data3, 2);
    for (int i = 0; i < 8; ++i) raw[8 + i] = clsid.Data4[i];
    ULONG written = 0;
    const HRESULT hr = stream->Write(raw, sizeof raw, &written);
    if (FAILED(hr)) return hr;
    return written == sizeof raw ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT ReadClassStm(IStream *stream, CLSID *clsid) {
    if (!stream || !clsid) return E_INVALIDARG;
    BYTE raw[16];
    ULONG read = 0;
    const HRESULT hr = stream->Read(raw, sizeof raw, &read);
    if (FAILED(hr)) return hr;
    if (read != sizeof raw) return STG_E_READFAULT;
    clsid->Data1 = GetLE(raw, 4);
    clsid->Data2 = static_cast<std::uint16_t>(GetLE(raw + 4, 2));
    clsid->Data3 = static_cast<std::uint16_t>(GetLE(raw + 6, 2));
    for (int i = 0; i < 8; ++i) clsid->Data4[i] = raw[8 + i];
    return S_OK;
}

HRESULT OleSaveToStream(IPersistStream *object, IStream *stream) {
    if (!stream) return E_INVALIDARG;
    if (!object) {
        const HRESULT hr = WriteClassStm(stream, GUID_NULL);
        return FAILED(hr) ? hr : S_FALSE;
    }
    CLSID clsid;
    HRESULT hr = object->GetClassID(&clsid);
    if (FAILED(hr)) return hr;
    hr = WriteClassStm(stream, clsid);
    if (FAILED(hr)) return hr;
    return object->Save(stream, TRUE);
}

HRESULT OleLoadFromStream(IStream *stream, REFIID iid, void **object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!stream) return E_INVALIDARG;
    CLSID clsid;
    HRESULT hr = ReadClassStm(stream, &clsid);
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> created;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IUnknown,
                          reinterpret_cast<void **>(created.ReleaseAndGetAddressOf()));
    if (FAILED(hr)) return hr;
    ComPtr<IPersistStream> persist;
    hr = created.As(&persist);
    if (FAILED(hr)) return hr;
    hr = persist->Load(stream);
    if (FAILED(hr)) return hr;
    return created->QueryInterface(iid, object);
}
