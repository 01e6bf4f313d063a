#include "outside/IndexServer.h"

#include "com/Apartment.h"
#include "com/ComPtr.h"
#include "com/Variant.h"
#include "outside/MlmixFormat.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads a BSTR out-parameter into Qt text and frees it.
template <class Call>
QString TextOf(Call call) {
    BSTR text = nullptr;
    EXPECT_EQ(call(&text), S_OK);
    const QString result = QStringFromBSTR(text);
    SysFreeString(text);
    return result;
}

std::int64_t Join(LONG high, ULONG low) { return (std::int64_t(high) << 32) | low; }

class IndexServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        mlmix::TFile file;
        file.MediaFileName = "rec.mpg";
        file.MediaFileTypeCode = "mpeg";
        mlmix::TIndex index;
        index.TypeCode = "video";
        index.StreamId = {true, 0xE0};
        index.Entries = {{0, true, true, true, 'I', -5, 2048}, {1, true, true, false, 'B', std::int64_t(3) << 33, 0},
                         {2, false, true, false, 0, 0, 0}};
        mlmix::TIndex audio;
        audio.TypeCode = "audio";
        file.Indexes = {index, audio};
        FPath = FDir.filePath("rec.mlmix");
        ASSERT_EQ(mlmix::Save(FPath, file), S_OK);
        ASSERT_EQ(CoCreateInstance(CLASS_MIxReader, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&FReader)), S_OK);
    }

    HRESULT Open(const QString &path) {
        BSTR name = SysAllocQString(path);
        const HRESULT hr = FReader->Set_IndexFileName(name);
        SysFreeString(name);
        return hr;
    }

    com::TComInitializer FCom;
    QTemporaryDir FDir;
    QString FPath;
    ComPtr<IMIxReader> FReader;
};

TEST_F(IndexServer, ReportsTheFileItOpened) {
    ASSERT_EQ(Open(FPath), S_OK);
    EXPECT_EQ(TextOf([&](BSTR *t) { return FReader->Get_IndexFileName(t); }), FPath);
    EXPECT_EQ(TextOf([&](BSTR *t) { return FReader->Get_MediaFileName(t); }), "rec.mpg");
    EXPECT_EQ(TextOf([&](BSTR *t) { return FReader->Get_MediaFileTypeCode(t); }), "mpeg");
    LONG value = -1;
    EXPECT_EQ(FReader->Get_Version(&value), S_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(FReader->Get_IndexesCount(&value), S_OK);
    EXPECT_EQ(value, 2);

    ComPtr<IMediaIndex> index;
    ASSERT_EQ(FReader->Get_Index(0, &index), S_OK);
    EXPECT_EQ(TextOf([&](BSTR *t) { return index->Get_IndexTypeCode(t); }), "video");
    VARIANT_BOOL valid = VARIANT_FALSE;
    EXPECT_EQ(index->Get_IsStreamIdValid(&valid), S_OK);
    EXPECT_EQ(valid, VARIANT_TRUE);
    EXPECT_EQ(index->Get_Streamid(&value), S_OK);
    EXPECT_EQ(value, 0xE0);
    EXPECT_EQ(index->Get_IsPIDValid(&valid), S_OK);
    EXPECT_EQ(valid, VARIANT_FALSE);
    GUID layout;
    EXPECT_EQ(index->Get_EntryStructGuid(&layout), S_OK);
    EXPECT_EQ(layout, MLMIX_ENTRY_V1);
    EXPECT_EQ(index->Get_EntriesCount(&value), S_OK);
    EXPECT_EQ(value, 3);

    ComPtr<IMediaIndex> other;
    ASSERT_EQ(FReader->Get_Index(1, &other), S_OK);
    EXPECT_EQ(other->Get_EntriesCount(&value), S_OK);
    EXPECT_EQ(value, 0);
}

TEST_F(IndexServer, EntriesCarryTimesNumbersOffsetsAndTypes) {
    ASSERT_EQ(Open(FPath), S_OK);
    ComPtr<IMediaIndex> index;
    ASSERT_EQ(FReader->Get_Index(0, &index), S_OK);
    struct Expected {
        std::int64_t time, offset;
        LONG number;
        bool offsetValid;
        const char *type;
    };
    const Expected expected[] = {{-5, 2048, 0, true, "I"}, {std::int64_t(3) << 33, 0, 1, false, "B"}, {0, 0, 2, false, ""}};
    for (LONG i = 0; i < 3; ++i) {
        ComPtr<IIndexEntry> entry;
        ASSERT_EQ(index->Get_Entry(i, &entry), S_OK);
        LONG high = 0, number = -1;
        ULONG low = 0;
        VARIANT_BOOL valid = VARIANT_FALSE;
        EXPECT_EQ(entry->GetTime(&high, &low), S_OK);
        EXPECT_EQ(Join(high, low), expected[i].time) << i;
        EXPECT_EQ(entry->GetOffset(&high, &low), S_OK);
        EXPECT_EQ(Join(high, low), expected[i].offset) << i;
        EXPECT_EQ(entry->Get_IsOffsetValid(&valid), S_OK);
        EXPECT_EQ(valid != VARIANT_FALSE, expected[i].offsetValid) << i;
        EXPECT_EQ(entry->Get_IsTimeValid(&valid), S_OK);
        EXPECT_EQ(valid != VARIANT_FALSE, i < 2) << i;
        EXPECT_EQ(entry->Get_Number(&number), S_OK);
        EXPECT_EQ(number, expected[i].number);
        EXPECT_EQ(TextOf([&](BSTR *t) { return entry->Get_TypeCode(t); }), expected[i].type) << i;
    }
}

TEST_F(IndexServer, NumbersOutsideTheFileGiveNoObject) {
    ComPtr<IMediaIndex> index;
    EXPECT_EQ(FReader->Get_Index(0, &index), E_INVALIDARG) << "no file open yet";
    ASSERT_EQ(Open(FPath), S_OK);
    for (LONG bad : {-1, 2, 0x7FFFFFFF}) {
        EXPECT_EQ(FReader->Get_Index(bad, &index), E_INVALIDARG);
        EXPECT_FALSE(index);
    }
    ASSERT_EQ(FReader->Get_Index(0, &index), S_OK);
    ComPtr<IIndexEntry> entry;
    for (LONG bad : {-1, 3}) {
        EXPECT_EQ(index->Get_Entry(bad, &entry), E_INVALIDARG);
        EXPECT_FALSE(entry);
    }
    EXPECT_EQ(index->Get_Entry(0, nullptr), E_POINTER);
}

TEST_F(IndexServer, BadFilesFailAndLeaveNoFileOpen) {
    ASSERT_EQ(Open(FPath), S_OK);
    const QString broken = FDir.filePath("broken.mlmix");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an index");
    f.close();

    EXPECT_EQ(Open(broken), VFW_E_INVALID_FILE_FORMAT);
    LONG count = -1;
    EXPECT_EQ(FReader->Get_IndexesCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(TextOf([&](BSTR *t) { return FReader->Get_MediaFileName(t); }), "");
    EXPECT_EQ(TextOf([&](BSTR *t) { return FReader->Get_IndexFileName(t); }), "");
    EXPECT_EQ(Open(FDir.filePath("missing.mlmix")), STG_E_FILENOTFOUND);
    EXPECT_EQ(Open(""), E_INVALIDARG);
}

TEST_F(IndexServer, AnIndexOutlivesItsReaderAndTheFile) {
    ASSERT_EQ(Open(FPath), S_OK);
    ComPtr<IMediaIndex> index;
    ASSERT_EQ(FReader->Get_Index(0, &index), S_OK);
    ASSERT_TRUE(QFile::remove(FPath));
    FReader = nullptr;
    LONG count = 0;
    EXPECT_EQ(index->Get_EntriesCount(&count), S_OK);
    EXPECT_EQ(count, 3);
    ComPtr<IIndexEntry> entry;
    EXPECT_EQ(index->Get_Entry(2, &entry), S_OK);
}

TEST_F(IndexServer, ServesBothReaderInterfacesAndCountsLocks) {
    ComPtr<IMIxReader2> second;
    EXPECT_EQ(FReader.As(&second), S_OK);
    ASSERT_EQ(Open(FPath), S_OK);
    ComPtr<IMediaIndex> index;
    ASSERT_EQ(second->Get_Index(0, &index), S_OK);
    EXPECT_EQ(index->UnlockIndex(), E_UNEXPECTED);
    EXPECT_EQ(index->LockIndex(), S_OK);
    EXPECT_EQ(index->UnlockIndex(), S_OK);
    EXPECT_EQ(index->UnlockIndex(), E_UNEXPECTED);
}

TEST(IndexServerRegistration, CanBeRemovedAndRegisteredAgain) {
    com::TComInitializer comInit;
    ComPtr<IMIxReader> reader;
    ASSERT_TRUE(com::UnregisterComClass(CLASS_MIxReader));
    EXPECT_EQ(CoCreateInstance(CLASS_MIxReader, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&reader)), REGDB_E_CLASSNOTREG);
    outside::RegisterIndexServer();
    EXPECT_EQ(CoCreateInstance(CLASS_MIxReader, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&reader)), S_OK);
}

} // namespace
