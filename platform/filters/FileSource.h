// The asynchronous file source (CLSID_FileSourceFilter): one output pin that offers the
// file's bytes as MEDIATYPE_Stream, with the container's subtype as the content tells it
// (the extension is only a hint to the probe). Downstream filters pull through IAsyncReader on the pin, from any thread.
#pragma once

#include "dshow/BaseFilter.h"

#include <QByteArray>
#include <memory>
#include <string>

class TFileSource final : public TBaseFilter, public IFileSourceFilter {
public:
    TFileSource();
    PVR_FORWARD_UNKNOWN(TBaseFilter)

    HRESULT Load(LPCWSTR fileName, const AM_MEDIA_TYPE *type) override;
    HRESULT GetCurFile(LPWSTR *fileName, AM_MEDIA_TYPE *type) override;

    int PinCount() override;
    TBasePin *Pin(int index) override;

    // Reads for the output pin; thread-safe.
    HRESULT ReadAt(LONGLONG position, LONG length, BYTE *buffer);
    LONGLONG FileLength();

protected:
    bool QueryExtraInterface(REFIID iid, void **object) override;

private:
    ~TFileSource() override;
    class TOutput;
    // The container subtype of the opened file's content (FormatSniffer.h).
    GUID SubtypeOfContent(const QByteArray &fileName) const;

    std::unique_ptr<TOutput> FOutput;
    std::u16string FFileName;
    int FFile = -1;
};
