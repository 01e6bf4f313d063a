// FindPin and the graph-type classification, on filters whose pins offer chosen types and
// on the real file source over files that start like real containers.
#include "graph/GraphTypes.h"

#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "dshow/BaseFilter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TTypedPin final : public TBasePin {
public:
    TTypedPin(TBaseFilter *filter, PIN_DIRECTION direction, std::vector<TMediaType> types)
        : TBasePin(filter, direction, direction == PINDIR_INPUT ? u"In" : u"Out"), FTypes(std::move(types))
    {
    }
    HRESULT GetMediaType(int index, TMediaType *type) override
    {
        if (index < 0 || index >= static_cast<int>(FTypes.size()))
            return VFW_S_NO_MORE_ITEMS;
        *type = FTypes[static_cast<std::size_t>(index)];
        return S_OK;
    }

protected:
    HRESULT CheckMediaType(const TMediaType &) override { return S_OK; }

private:
    std::vector<TMediaType> FTypes;
};

class TTypedFilter final : public TBaseFilter {
public:
    TTypedFilter() : TBaseFilter(GUID_NULL) {}
    IPin *Add(PIN_DIRECTION direction, std::vector<TMediaType> types)
    {
        auto *pin = new TTypedPin(this, direction, std::move(types));
        AddPin(pin);
        return pin;
    }
};

TMediaType Type(const GUID &major, const GUID &sub) { return TMediaType(major, sub); }

TEST(FindPin, PicksByDirectionAndMajorType)
{
    EXPECT_EQ(FindPin(nullptr, PINDIR_INPUT, NIL_GUID), nullptr);

    auto filter = MakeComObject<TTypedFilter>();
    IPin *input = filter->Add(PINDIR_INPUT, {}); // offers nothing at all
    IPin *audio = filter->Add(PINDIR_OUTPUT, {Type(MEDIATYPE_Audio, MEDIASUBTYPE_PCM)});
    IPin *video = filter->Add(PINDIR_OUTPUT, {Type(MEDIATYPE_Stream, GUID_NULL), Type(MEDIATYPE_Video, GUID_NULL)});

    EXPECT_EQ(FindPin(filter.Get(), PINDIR_INPUT, NIL_GUID).Get(), input);
    EXPECT_EQ(FindPin(filter.Get(), PINDIR_OUTPUT, NIL_GUID).Get(), audio);
    EXPECT_EQ(FindPin(filter.Get(), PINDIR_OUTPUT, MEDIATYPE_Video).Get(), video);
    EXPECT_EQ(FindPin(filter.Get(), PINDIR_OUTPUT, MEDIATYPE_Audio).Get(), audio);
    EXPECT_EQ(FindPin(filter.Get(), PINDIR_INPUT, MEDIATYPE_Video), nullptr);
}

TEST(GetGraphType, FirstRecognisedStreamOrVideoTypeDecides)
{
    struct TCase {
        std::vector<TMediaType> Types;
        TGraphType Expected;
        bool WantIndex;
        GUID Subtype; // of the type handed back
    };
    const TCase cases[] = {
        {{Type(MEDIATYPE_Audio, MEDIASUBTYPE_MPEG2_PROGRAM), Type(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_PROGRAM)},
         gtMpeg, true, MEDIASUBTYPE_MPEG2_PROGRAM},
        {{Type(MEDIATYPE_Stream, MEDIASUBTYPE_Avi)}, gtStockAvi, false, MEDIASUBTYPE_Avi},
        {{Type(MEDIATYPE_Video, MEDIASUBTYPE_MJPG)}, gtMjpeg, false, MEDIASUBTYPE_MJPG},
        {{Type(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_TRANSPORT)}, gtMpeg, true, MEDIASUBTYPE_MPEG2_TRANSPORT},
        {{Type(MEDIATYPE_Video, MEDIASUBTYPE_MPEG1Video)}, gtMpeg, true, MEDIASUBTYPE_MPEG1Video},
        {{Type(MEDIATYPE_Stream, MEDIASUBTYPE_MOV)}, gtQT, false, MEDIASUBTYPE_MOV},
        {{Type(MEDIATYPE_Stream, MEDIASUBTYPE_ASF)}, gtWMV, false, MEDIASUBTYPE_ASF},
        {{Type(MEDIATYPE_Stream, MEDIASUBTYPE_MP4)}, gtMpeg4, false, MEDIASUBTYPE_MP4},
        {{Type(MEDIATYPE_Stream, MEDIASUBTYPE_DVRMS)}, gtMSMedia, false, MEDIASUBTYPE_DVRMS},
        {{Type(MEDIATYPE_Stream, MEDIASUBTYPE_FLV), Type(MEDIATYPE_Stream, MEDIASUBTYPE_Avi)}, gtFlv, false,
         MEDIASUBTYPE_FLV},
        // Known to the extension test only.
        {{Type(MEDIATYPE_Stream, MEDIASUBTYPE_dv25), Type(MEDIATYPE_Stream, MEDIASUBTYPE_Matroska)}, gtNone, false,
         GUID_NULL},
        {{}, gtNone, false, GUID_NULL},
    };
    for (const TCase &c : cases) {
        auto filter = MakeComObject<TTypedFilter>();
        IPin *pin = filter->Add(PINDIR_OUTPUT, c.Types);
        bool wantIndex = !c.WantIndex;
        PAMMediaType type = reinterpret_cast<PAMMediaType>(1);
        EXPECT_EQ(GetGraphType(pin, wantIndex, type), c.Expected);
        EXPECT_EQ(wantIndex, c.WantIndex);
        if (c.Subtype == GUID_NULL) {
            EXPECT_EQ(type, nullptr);
        } else {
            ASSERT_NE(type, nullptr);
            EXPECT_EQ(type->subtype, c.Subtype);
            DeleteMediaType(type);
        }
    }
}

TEST(GetGraphTypeFromExtension, ExactExtensionsDecide)
{
    struct TCase {
        const char *Extension;
        bool UseIndexes;
        TGraphType Expected;
        GUID Subtype; // GUID_NULL: left as it was
        bool WantIndexAfter; // starting from true
    };
    const TCase cases[] = {
        {".mpg", true, gtMpeg, MEDIASUBTYPE_MPEG2_PROGRAM, true},
        {".ts", false, gtMpeg, MEDIASUBTYPE_MPEG2_PROGRAM, false},
        {".vro", true, gtMpeg, MEDIASUBTYPE_MPEG2_PROGRAM, false},
        {".MPG", true, gtNone, GUID_NULL, true},
        {".mp4", false, gtMpeg4, MEDIASUBTYPE_MP4, true},
        {".wmv", false, gtWMV, MEDIASUBTYPE_ASF, true},
        {".mxf", false, gtMxf, MEDIASUBTYPE_MPEG2_PROGRAM, true},
        {".avi", false, gtStockAvi, MEDIASUBTYPE_Avi, true},
        {".mjpg", false, gtMjpeg, MEDIASUBTYPE_MJPG, true},
        {".dv", false, gtDV, MEDIASUBTYPE_dv25, true},
        {".dvr-ms", false, gtMSMedia, MEDIASUBTYPE_DVRMS, true},
        {".mkv", false, gtMkv, MEDIASUBTYPE_Matroska, true},
        {".flv", false, gtNone, GUID_NULL, true},
        {"", false, gtNone, GUID_NULL, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Extension);
        AM_MEDIA_TYPE type{};
        type.majortype = MEDIATYPE_Stream;
        bool wantIndex = true;
        EXPECT_EQ(GetGraphTypeFromExtension(QString::fromLatin1(c.Extension), c.UseIndexes, &type, wantIndex), c.Expected);
        EXPECT_EQ(type.subtype, c.Subtype);
        EXPECT_EQ(type.majortype, MEDIATYPE_Stream);
        EXPECT_EQ(wantIndex, c.WantIndexAfter);
    }
}

TEST(GetGraphType, FileSourceOffersTheContainerItRecognises)
{
    com::TComInitializer com;
    QTemporaryDir dir;
    struct TCase {
        const char *Name;
        QByteArray Head;
        TGraphType Expected;
    };
    const TCase cases[] = {
        {"a.mpg", QByteArray::fromHex("000001BA4400040004010189C3F8") + QByteArray(64, 0), gtMpeg},
        {"b.avi", QByteArray("RIFF\x10\0\0\0AVI LIST", 16) + QByteArray(64, 0), gtStockAvi},
        {"c.bin", QByteArray(64, 'x'), gtNone},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = dir.filePath(c.Name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Head);
        file.close();
        ComPtr<IBaseFilter> source;
        ASSERT_EQ(CoCreateInstance(CLSID_FileSourceFilter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&source)), S_OK);
        ComPtr<IFileSourceFilter> load;
        ASSERT_EQ(source.As(&load), S_OK);
        ASSERT_EQ(load->Load(path.toStdU16String().c_str(), nullptr), S_OK);
        ComPtr<IPin> pin = FindPin(source.Get(), PINDIR_OUTPUT, MEDIATYPE_Stream);
        ASSERT_NE(pin, nullptr);
        bool wantIndex = false;
        PAMMediaType type = nullptr;
        EXPECT_EQ(GetGraphType(pin.Get(), wantIndex, type), c.Expected);
        DeleteMediaType(type);
    }
}

} // namespace
