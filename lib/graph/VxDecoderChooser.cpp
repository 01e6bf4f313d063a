#include "graph/VxDecoderChooser.h"

#include "graph/SplitInterface.h"
#include "graph/mpgConfInt.h"

#include "base/Trace.h"
#include "com/ClassRegistry.h"
#include "dshow/Uuids.h"

TFilterSets filterSetsIndex;
TFilterSets filterSetsNoIndex;

ComPtr<IBaseFilter> CreateFilter(const GUID &aGUID, const QString &aName) {
    ComPtr<IBaseFilter> filter;
    try {
        CoCreateInstance(aGUID, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&filter));
    } catch (...) {
        PVR_TRACE(Graph, "creating %s failed: %s", qUtf8Printable(aName), TraceExceptionText().c_str());
        filter = nullptr;
    }
    return filter;
}

ComPtr<IBaseFilter> CreateFilter(const GUID &aGUID, const QString &aName, QString &Debug) {
    ComPtr<IBaseFilter> filter;
    try {
        if (FAILED(CoCreateInstance(aGUID, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&filter))))
            filter = nullptr;
        if (!filter) Debug += QLatin1Char(' ') + aName + QLatin1String(" not created");
    } catch (...) {
        filter = nullptr;
        Debug += QLatin1String(" Exception while creating ") + aName;
    }
    return filter;
}

namespace {

// One call of AddVideoDecoderFilters: the in-out filters and what every branch reads.
struct TChoice {
    bool Half;
    ComPtr<IBaseFilter> &Demux;
    ComPtr<IBaseFilter> &VideoDec;
    TIxReaderType &IxReader;
    std::uint8_t VideoCache, AudioCache;
    TFilterSet CodecSet;
    QString &Debug;

    ComPtr<IBaseFilter> Create(const GUID &clsid, const char *label) {
        return CreateFilter(clsid, QString::fromLatin1(label), Debug);
    }
    bool Both() const { return Demux && VideoDec; }

    // The ffdshow decoder, set up and given the resolution when it exists.
    void FFDShowDecoder(bool configure) {
        VideoDec = Create(CLSID_ffdshowVideo, "FFDShow video decoder");
        if (VideoDec && configure) {
            SetupDecoder(TFilterSet::FFDShow, VideoDec.Get());
            SetResolution(TFilterSet::FFDShow, Half, VideoDec.Get());
        }
    }

    // A Moonlight or Elecard demultiplexer in a codec set that is not its own: with the
    // family's frame index when that family can use one, else navigating by time stamps.
    void BorrowedDemux(TFilterSet family) {
        if (filterSetsIndex.Contains(family)) {
            SetupDemux(family, Demux.Get(), false);
            IxReader = irExternal;
        } else {
            SetupDemux(family, Demux.Get(), true);
        }
    }
};

bool IsMpeg(const GUID &subType) {
    return subType == MEDIASUBTYPE_MPEG1Video || subType == MEDIASUBTYPE_MPEG2_VIDEO ||
           subType == MEDIASUBTYPE_MPEG2_PROGRAM || subType == MEDIASUBTYPE_MPEG2_TRANSPORT;
}

bool Avi(TChoice &c) {
    if (c.CodecSet == TFilterSet::Default || !filterSetsNoIndex.Contains(TFilterSet::FFDShow) ||
        !filterSetsNoIndex.Contains(TFilterSet::Korvel))
        return true; // the graph connects through the stock filters
    if (!c.Demux) {
        c.Demux = c.Create(CLSID_AviSplit, "Korvel AviSplitter");
        ConfigAVISplitter(c.Demux.Get(), c.VideoCache, c.AudioCache);
    }
    c.FFDShowDecoder(true);
    return c.VideoDec ? c.Both() : bool(c.Demux);
}

bool Asf(TChoice &c) {
    if (!filterSetsNoIndex.Contains(TFilterSet::FFDShow) && !filterSetsNoIndex.Contains(TFilterSet::Korvel))
        return false;
    if (!c.Demux) c.Demux = c.Create(CLSID_GDCL_WMV_Parser, "GDCL WmvSplitter");
    c.FFDShowDecoder(true);
    return c.VideoDec ? c.Both() : bool(c.Demux);
}

bool Moonlight(TChoice &c) {
    if (!filterSetsIndex.Contains(TFilterSet::Moonlight)) return false;
    if (!c.Demux) {
        c.Demux = c.Create(CLSID_MPEG2Dmx, "Moonlight Demux");
        if (c.Demux && !SetupDemux(TFilterSet::Moonlight, c.Demux.Get(), false))
            c.Debug += QLatin1String("Moonlight Multiplexer too low a version.\r\n"
                                     "Use GraphEdt to set its SeekOnFilter property to false");
    }
    c.VideoDec = c.Create(CLSID_MpegVideoDecoder, "Moonlight video decoder");
    if (c.VideoDec) {
        SetupDecoder(TFilterSet::Moonlight, c.VideoDec.Get());
        SetResolution(TFilterSet::Moonlight, c.Half, c.VideoDec.Get());
    }
    c.IxReader = irExternal;
    return c.Both();
}

bool Elecard(TChoice &c) {
    if (!filterSetsIndex.Contains(TFilterSet::Elecard)) return false;
    if (!c.Demux) {
        c.Demux = c.Create(CLSID_IEMPGDMX, "Elecard Demux");
        if (c.Demux) SetupDemux(TFilterSet::Elecard, c.Demux.Get(), false);
    }
    c.VideoDec = c.Create(CLSID_IEM2VD, "Elecard video decoder");
    if (c.VideoDec) {
        SetupDecoder(TFilterSet::Elecard, c.VideoDec.Get());
        SetResolution(TFilterSet::Elecard, c.Half, c.VideoDec.Get());
    }
    c.IxReader = irExternal;
    return c.Both();
}

bool DScaler(TChoice &c) {
    if (!filterSetsNoIndex.Contains(TFilterSet::DScaler)) return false;
    if (!c.Demux) {
        if (filterSetsIndex.Contains(TFilterSet::DScaler)) {
            c.Demux = c.Create(CLSID_mp2Split, "DScaler video decoder");
            if (c.Demux) SetupDemux(TFilterSet::Korvel, c.Demux.Get(), false);
            c.IxReader = irInternal;
        } else if ((c.Demux = c.Create(CLSID_MPEG2Dmx, "Moonlight Mpeg2 demux"))) {
            c.BorrowedDemux(TFilterSet::Moonlight);
        } else if ((c.Demux = c.Create(CLSID_IEMPGDMX, "Elecard demux"))) {
            c.BorrowedDemux(TFilterSet::Elecard);
        } else {
            c.Demux = c.Create(CLSID_MPEG2Demultiplexer, "Microsoft Mpeg2 splitter");
        }
    }
    if (c.Demux) c.VideoDec = c.Create(CLSID_DScaleVideoDec, "DScaler video decoder");
    return c.Both();
}

bool FFDShow(TChoice &c) {
    if (!filterSetsNoIndex.Contains(TFilterSet::FFDShow)) return false;
    if (!c.Demux) {
        if (filterSetsIndex.Contains(TFilterSet::FFDShow)) {
            c.Demux = c.Create(CLSID_mp2Split, "Korvel Mpeg2 splitter");
            if (c.Demux) SetupDemux(TFilterSet::Korvel, c.Demux.Get(), false);
            c.IxReader = irNone;
        } else if ((c.Demux = c.Create(CLSID_IEMPGDMX, "Elecard demux"))) {
            c.BorrowedDemux(TFilterSet::Elecard);
        } else {
            c.Demux = c.Create(CLSID_MPEG2Demultiplexer, "Microsoft Mpeg2 demux");
        }
    }
    if (c.Demux) c.FFDShowDecoder(true);
    return c.Both();
}

bool Korvel(TChoice &c) {
    if (!filterSetsIndex.Contains(TFilterSet::Korvel)) return false;
    if (!c.Demux) {
        c.Demux = c.Create(CLSID_mp2Split, "Korvel Mpeg2 Demux");
        ConfigMP2Splitter(c.Demux.Get(), c.VideoCache, c.AudioCache, imIndexOnConnect, QString(), QString());
        c.IxReader = irInternal;
    }
    if (c.Demux) {
        c.VideoDec = c.Create(CLSID_ffdshowVideo, "FFDShow video decoder");
        if (c.VideoDec) SetResolution(TFilterSet::Korvel, c.Half, c.VideoDec.Get());
    }
    return c.Both();
}

bool Mpeg(TChoice &c) {
    switch (c.CodecSet) {
    case TFilterSet::Moonlight: return Moonlight(c);
    case TFilterSet::Elecard: return Elecard(c);
    case TFilterSet::DScaler: return DScaler(c);
    case TFilterSet::FFDShow: return FFDShow(c);
    case TFilterSet::Korvel: return Korvel(c);
    default: return false;
    }
}

bool Flv(TChoice &c) {
    if (!filterSetsNoIndex.Contains(TFilterSet::FFDShow)) return false;
    if (!c.Demux) c.Demux = c.Create(CLSID_FlvSplit, "Flv Demux");
    if (!c.Demux) return false;
    c.FFDShowDecoder(true);
    return bool(c.VideoDec);
}

// MPEG-4, Matroska and DV: the LAV splitter reads all three, the ffdshow decoder decodes
// their video as it comes.
bool ThroughLavSplitter(TChoice &c) {
    if (!filterSetsNoIndex.Contains(TFilterSet::FFDShow)) return false;
    if (!c.Demux) c.Demux = c.Create(CLSID_LAV_SPLITTER, "LAV Demux");
    if (!c.Demux) return false;
    c.FFDShowDecoder(false);
    return bool(c.VideoDec);
}

bool DecoderOnly(TChoice &c) {
    if (!filterSetsNoIndex.Contains(TFilterSet::FFDShow)) return false;
    c.FFDShowDecoder(false);
    return bool(c.VideoDec);
}

// Runs one branch; what it raises ends it with a false result and the branch's note.
bool Guarded(bool (*branch)(TChoice &), TChoice &c, const char *note) {
    try {
        return branch(c);
    } catch (...) {
        c.Debug += QLatin1String(note);
        return false;
    }
}

} // namespace

bool AddVideoDecoderFilters(const GUID &MajorType, const GUID &SubType, bool HalfResolution,
                            ComPtr<IBaseFilter> &Demux, ComPtr<IBaseFilter> &VideoDec, TIxReaderType &IxReader,
                            std::uint8_t VideoCache, std::uint8_t AudioCache, TFilterSet MpegCodecSet) {
    QString debug;
    return AddVideoDecoderFilters(MajorType, SubType, HalfResolution, Demux, VideoDec, IxReader, VideoCache,
                                  AudioCache, MpegCodecSet, debug);
}

bool AddVideoDecoderFilters(const GUID &MajorType, const GUID &SubType, bool HalfResolution,
                            ComPtr<IBaseFilter> &Demux, ComPtr<IBaseFilter> &VideoDec, TIxReaderType &IxReader,
                            std::uint8_t VideoCache, std::uint8_t AudioCache, TFilterSet MpegCodecSet,
                            QString &Debug) {
    IxReader = irNone;
    if (MajorType == MEDIATYPE_Video) return false;
    TChoice c{HalfResolution, Demux, VideoDec, IxReader, VideoCache, AudioCache, MpegCodecSet, Debug};
    constexpr const char *kAviNote = " Failed addition of Avi Decoder filters";
    constexpr const char *kNote = " Failed addition of Decoder filters";
    if (SubType == MEDIASUBTYPE_Avi) return Guarded(Avi, c, kAviNote);
    if (SubType == MEDIASUBTYPE_ASF || SubType == MEDIASUBTYPE_WVC1) return Guarded(Asf, c, kAviNote);
    if (IsMpeg(SubType)) return Guarded(Mpeg, c, kNote);
    if (SubType == MEDIASUBTYPE_FLV) return Guarded(Flv, c, kNote);
    if (SubType == MEDIASUBTYPE_MP4 || SubType == MEDIASUBTYPE_Matroska || SubType == MEDIASUBTYPE_dv25)
        return Guarded(ThroughLavSplitter, c, kNote);
    if (SubType == MEDIASUBTYPE_QTMovie || SubType == MEDIASUBTYPE_MOV || SubType == MEDIASUBTYPE_QTJpeg ||
        SubType == MEDIASUBTYPE_DVRMS)
        return Guarded(DecoderOnly, c, kNote);
    return false;
}
