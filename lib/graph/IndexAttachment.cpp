#include "graph/IndexAttachment.h"

#include "graph/ConfigSupport.h"
#include "graph/IndexReader.h"
#include "graph/MoonlightConfig.h"
#include "graph/VxUtils.h"
#include "graph/mpgConfig.h"

#include "com/ClassRegistry.h"
#include "dshow/ConfigInterfaces.h"
#include "vcl/SysUtils.h"

#include <QFileInfo>
#include <memory>

namespace config_detail {

namespace {

// True when the filter's class could be read; `matches` tells whether it is the family's.
bool ReadClass(IBaseFilter *filter, const CLSID &wanted, bool &matches) {
    CLSID clsid;
    if (FAILED(filter->GetClassID(&clsid))) return false;
    matches = clsid == wanted;
    return true;
}

bool IndexServerInstalled() {
    ComPtr<IUnknown> server;
    return SUCCEEDED(CoCreateInstance(CLASS_MIxReader, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                      IID_PPV_ARGS(&server)));
}

} // namespace

bool AttachIndexReader(const TIndexFamily &family, IBaseFilter *DeMux, const QString &Filename,
                       TIndexReader *&IndexReader) {
    IndexReader = nullptr;
    if (!QFileInfo::exists(Filename) || !IsWritableFile(Filename)) return false;
    bool isFamilyDemux = false;
    if (DeMux && (!ReadClass(DeMux, family.DemuxClass, isFamilyDemux) || !isFamilyDemux)) return false;
    if (!IndexServerInstalled()) return false;

    auto reader = std::make_unique<TIndexReader>(Filename);
    bool holds = true;
    if (DeMux) {
        const ComPtr<IIndexConfig> indexConfig = Ask<IIndexConfig>(DeMux);
        const ComPtr<ISeekProps> seekProps = family.UsesSeekProps ? Ask<ISeekProps>(DeMux) : nullptr;
        if (!indexConfig || (family.UsesSeekProps && !seekProps)) return true;
        const ComPtr<IMediaIndex> index = reader->GetMediaIndex(0);
        holds = indexConfig->UseIndex(index.Get()) == S_OK && indexConfig->CanUseIndex() == S_OK;
        if (!holds) {
            // Put the demultiplexer back on seeking by bit rate before the reader goes.
            if (seekProps) seekProps->SetDefaultMethod(smBitRate);
            VCL_ASSERT(family.Unit, indexConfig->UseIndex(nullptr) == S_OK);
            if (seekProps) VCL_ASSERT(family.Unit, seekProps->UseSeekMethod(smBitRate) == S_OK);
            return false;
        }
    }
    reader->MyDeMux = DeMux;
    IndexReader = reader.release();
    IndexReaderList::Add(IndexReader);
    return true;
}

bool ReleaseIndexReader(const TIndexFamily &family, IBaseFilter *DeMux, TIndexReader *&IndexReader) {
    if (!IndexReader) return false;
    bool isFamilyDemux = false;
    if (DeMux) {
        if (!ReadClass(DeMux, family.DemuxClass, isFamilyDemux)) return false;
        if (!isFamilyDemux) return true;
    }
    if (IndexReader->MyDeMux.Get() != DeMux) return true;
    bool result = true;
    if (DeMux) {
        const ComPtr<IIndexConfig> indexConfig = Ask<IIndexConfig>(DeMux);
        const ComPtr<ISeekProps> seekProps = family.UsesSeekProps ? Ask<ISeekProps>(DeMux) : nullptr;
        if (!indexConfig || (family.UsesSeekProps && !seekProps)) return true;
        if (seekProps) result = seekProps->SetDefaultMethod(smBitRate) == S_OK;
        VCL_ASSERT(family.Unit, indexConfig->UseIndex(nullptr) == S_OK);
        if (seekProps) VCL_ASSERT(family.Unit, seekProps->UseSeekMethod(smBitRate) == S_OK);
    }
    IndexReader->MyDeMux = nullptr;
    IndexReaderList::Remove(IndexReader);
    delete IndexReader;
    IndexReader = nullptr;
    return result;
}

} // namespace config_detail
