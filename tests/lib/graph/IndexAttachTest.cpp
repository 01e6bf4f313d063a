// Attaching frame-index readers to demultiplexers and releasing them again.
#include "ConfigFixture.h"

#include "graph/IndexReader.h"
#include "outside/IndexServer.h"
#include "outside/MlmixFormat.h"
#include "outside/OutsideClasses.h"
#include "dshow/BaseFilter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace config_test;

namespace {

// A demultiplexer of the Moonlight class that cannot seek by index.
class TIndexlessDemux : public TBaseFilter {
public:
    TIndexlessDemux() : TBaseFilter(CLSID_MPEG2Dmx) {}
};

const char16_t *Utf16(const QString &text) { return reinterpret_cast<const char16_t *>(text.utf16()); }

class IndexAttachTest : public ConfigTest {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    // An index of `count` frames, 40 ms apart, an I-frame every 12.
    QString WriteIndex(const QString &name, int count) {
        mlmix::TFile file;
        file.MediaFileName = "rec.mpg";
        file.MediaFileTypeCode = "mpeg";
        file.Indexes.resize(1);
        file.Indexes[0].TypeCode = "video";
        for (int i = 0; i < count; ++i)
            file.Indexes[0].Entries.push_back({i, true, true, false, i % 12 ? 'P' : 'I', i * 400000LL, 0});
        const QString path = FDir.filePath(name);
        EXPECT_EQ(mlmix::Save(path, file), S_OK);
        return path;
    }
    static LONG SeekMethod(const ComPtr<IBaseFilter> &demux) {
        LONG method = -1;
        As<ISeekProps>(demux)->GetSeekMethod(&method);
        return method;
    }
    static HRESULT CanUseIndex(const ComPtr<IBaseFilter> &demux) { return As<IIndexConfig>(demux)->CanUseIndex(); }

    QTemporaryDir FDir;
};

TEST_F(IndexAttachTest, MoonlightDemuxSeeksByTheIndexUntilReleased) {
    const QString index = WriteIndex("rec.mlmix", 48);
    const ComPtr<IBaseFilter> demux = Create(CLSID_MPEG2Dmx);
    TIndexReader *reader = nullptr;
    ASSERT_TRUE(SetIndexReader(TFilterSet::Moonlight, demux.Get(), Utf16(index), reader));
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(IndexReaderList::Contains(reader));
    EXPECT_EQ(reader->MyDeMux.Get(), demux.Get());
    EXPECT_EQ(reader->FrameCount(), 48);
    EXPECT_EQ(CanUseIndex(demux), S_OK);
    EXPECT_EQ(SeekMethod(demux), 3); // by index

    TIndexReader *const attached = reader;
    ASSERT_TRUE(ReleaseIndexReader(TFilterSet::Moonlight, demux.Get(), reader));
    EXPECT_EQ(reader, nullptr);
    EXPECT_FALSE(IndexReaderList::Contains(attached));
    EXPECT_EQ(CanUseIndex(demux), S_FALSE);
    EXPECT_EQ(SeekMethod(demux), 1); // by bit rate
    EXPECT_FALSE(ReleaseIndexReader(TFilterSet::Moonlight, demux.Get(), reader));
}

TEST_F(IndexAttachTest, ElecardDemuxTakesTheIndexToo) {
    const QString index = WriteIndex("rec.mlmix", 30);
    const ComPtr<IBaseFilter> demux = Create(CLSID_IEMPGDMX);
    TIndexReader *reader = nullptr;
    ASSERT_TRUE(SetIndexReader(TFilterSet::Elecard, demux.Get(), Utf16(index), reader));
    EXPECT_EQ(CanUseIndex(demux), S_OK);
    ASSERT_TRUE(ReleaseIndexReader(TFilterSet::Elecard, demux.Get(), reader));
    EXPECT_EQ(reader, nullptr);
    EXPECT_EQ(CanUseIndex(demux), S_FALSE);
    EXPECT_EQ(IndexReaderList::Count(), 0);
}

TEST_F(IndexAttachTest, FilesThatCannotServeGiveFalseBeforeTheDemuxIsAsked) {
    const QString readOnly = WriteIndex("ro.mlmix", 30);
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner));
    const ComPtr<IBaseFilter> demux = Create(CLSID_MPEG2Dmx);
    for (const QString &name : {readOnly, FDir.filePath("missing.mlmix")}) {
        TIndexReader *reader = nullptr;
        EXPECT_FALSE(SetIndexReader(TFilterSet::Moonlight, demux.Get(), Utf16(name), reader)) << qPrintable(name);
        EXPECT_EQ(reader, nullptr);
        EXPECT_EQ(CanUseIndex(demux), S_FALSE);
    }
    EXPECT_EQ(IndexReaderList::Count(), 0);
}

TEST_F(IndexAttachTest, DemuxOfAnotherClassIsRefused) {
    const QString index = WriteIndex("rec.mlmix", 30);
    const ComPtr<IBaseFilter> elecard = Create(CLSID_IEMPGDMX);
    const ComPtr<IBaseFilter> moonlight = Create(CLSID_MPEG2Dmx);
    TIndexReader *reader = nullptr;
    EXPECT_FALSE(SetIndexReader(TFilterSet::Moonlight, elecard.Get(), Utf16(index), reader));
    EXPECT_FALSE(SetIndexReader(TFilterSet::Elecard, moonlight.Get(), Utf16(index), reader));
    EXPECT_EQ(reader, nullptr);
    EXPECT_EQ(CanUseIndex(elecard), S_FALSE);
    EXPECT_EQ(CanUseIndex(moonlight), S_FALSE);
}

TEST_F(IndexAttachTest, DemuxWithoutIndexInterfaceKeepsNoReader) {
    const QString index = WriteIndex("rec.mlmix", 30);
    const ComPtr<TIndexlessDemux> plain = MakeComObject<TIndexlessDemux>();
    TIndexReader *reader = nullptr;
    EXPECT_TRUE(SetIndexReader(TFilterSet::Moonlight, plain.Get(), Utf16(index), reader));
    EXPECT_EQ(reader, nullptr);
    EXPECT_EQ(IndexReaderList::Count(), 0);
}

TEST_F(IndexAttachTest, IndexTheDemuxCannotUseIsUndone) {
    const QString empty = WriteIndex("empty.mlmix", 0);
    const ComPtr<IBaseFilter> demux = Create(CLSID_MPEG2Dmx);
    As<ISeekProps>(demux)->UseSeekMethod(2);
    TIndexReader *reader = nullptr;
    EXPECT_FALSE(SetIndexReader(TFilterSet::Moonlight, demux.Get(), Utf16(empty), reader));
    EXPECT_EQ(reader, nullptr);
    EXPECT_EQ(IndexReaderList::Count(), 0);
    EXPECT_EQ(SeekMethod(demux), 1);
}

TEST_F(IndexAttachTest, ReleaseLeavesReadersOfOtherDemuxesAlone) {
    const QString index = WriteIndex("rec.mlmix", 30);
    const ComPtr<IBaseFilter> demux = Create(CLSID_MPEG2Dmx);
    TIndexReader *reader = nullptr;
    ASSERT_TRUE(SetIndexReader(TFilterSet::Moonlight, demux.Get(), Utf16(index), reader));
    TIndexReader *const attached = reader;

    // Another demultiplexer of the same class, one of another class, and none at all.
    for (const ComPtr<IBaseFilter> &other : {Create(CLSID_MPEG2Dmx), Create(CLSID_IEMPGDMX), ComPtr<IBaseFilter>()}) {
        EXPECT_TRUE(ReleaseIndexReader(TFilterSet::Moonlight, other.Get(), reader));
        EXPECT_EQ(reader, attached);
        EXPECT_TRUE(IndexReaderList::Contains(attached));
        EXPECT_EQ(CanUseIndex(demux), S_OK);
    }
    EXPECT_TRUE(ReleaseIndexReader(TFilterSet::Moonlight, demux.Get(), reader));
    EXPECT_EQ(reader, nullptr);
}

TEST_F(IndexAttachTest, ReaderWithoutDemuxIsListedAndReleasedWithoutOne) {
    const QString index = WriteIndex("rec.mlmix", 30);
    TIndexReader *reader = nullptr;
    ASSERT_TRUE(SetIndexReader(TFilterSet::Elecard, nullptr, Utf16(index), reader));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->MyDeMux.Get(), nullptr);
    EXPECT_EQ(IndexReaderList::Count(), 1);
    EXPECT_TRUE(ReleaseIndexReader(TFilterSet::Elecard, nullptr, reader));
    EXPECT_EQ(IndexReaderList::Count(), 0);
}

TEST_F(IndexAttachTest, NoReaderWithoutTheIndexServer) {
    const QString index = WriteIndex("rec.mlmix", 30);
    const ComPtr<IBaseFilter> demux = Create(CLSID_MPEG2Dmx);
    ASSERT_TRUE(com::UnregisterComClass(CLASS_MIxReader));
    TIndexReader *reader = nullptr;
    EXPECT_FALSE(SetIndexReader(TFilterSet::Moonlight, demux.Get(), Utf16(index), reader));
    outside::RegisterIndexServer();
    EXPECT_EQ(reader, nullptr);
    EXPECT_EQ(CanUseIndex(demux), S_FALSE);
}

TEST(IndexAttachShutdownTest, ReadersStillAttachedAreFreedAtShutdown) {
    QTemporaryDir dir;
    mlmix::TFile file;
    file.Indexes.resize(1);
    file.Indexes[0].Entries.push_back({0, true, true, false, 'I', 0, 0});
    ASSERT_EQ(mlmix::Save(dir.filePath("a.mlmix"), file), S_OK);
    {
        TBuiltInConfigLibrary library;
        const ComPtr<IBaseFilter> demux = Create(CLSID_MPEG2Dmx);
        TIndexReader *reader = nullptr;
        ASSERT_TRUE(SetIndexReader(TFilterSet::Moonlight, demux.Get(), Utf16(dir.filePath("a.mlmix")), reader));
        ASSERT_EQ(IndexReaderList::Count(), 1);
    }
    EXPECT_EQ(IndexReaderList::Count(), 0);
}

} // namespace
