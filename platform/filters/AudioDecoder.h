// The stock audio decoder: compressed audio from the splitter in, interleaved 16-bit PCM
// (WAVEFORMATEX) out. Runs on the splitter's delivery thread; after a seek it drops the
// audio that ends before the segment start.
#pragma once

#include "dshow/PropertyPages.h"
#include "dshow/TransformFilter.h"
#include "filters/ffmpeg/AudioConverter.h"
#include "filters/ffmpeg/Decoder.h"

#include <vector>

PVR_DEFINE_GUID(CLSID_StockAudioDecoder, "{A7657603-34F8-4806-A67D-D145A08DF877}");

class TAudioDecoder : public TTransformFilter, public ISpecifyPropertyPages {
public:
    TAudioDecoder();
    PVR_FORWARD_UNKNOWN(TTransformFilter)

    // The format page: what each pin is connected with.
    HRESULT GetPages(CAUUID *pages) override;

protected:
    bool QueryExtraInterface(REFIID iid, void **object) override;
    // Decoders built on this one (the DVD audio decoder) name their own class.
    explicit TAudioDecoder(const CLSID &clsid);
    HRESULT CheckInputType(const TMediaType &type) override;
    HRESULT GetOutputType(int index, TMediaType *type) override;
    void DecideBufferSize(ALLOCATOR_PROPERTIES *props) override;
    HRESULT OnInputConnected(const TMediaType &type) override;
    void OnInputDisconnected() override;
    HRESULT Receive(IMediaSample *sample) override;
    HRESULT EndOfStream() override;
    void EndFlush() override;
    void NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

private:
    HRESULT DeliverFrames();

    ff::Decoder FDecoder;
    ff::AudioConverter FConverter;
    ff::FramePtr FFrame = ff::MakeFrame();
    std::vector<uint8_t> FPcm;
    int FRate = 0, FChannels = 0;
    int64_t FNextTime = AV_NOPTS_VALUE;
};
