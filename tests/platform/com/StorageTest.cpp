#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "com/Memory.h"
#include "com/Persist.h"
#include "com/Storage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray Pattern(int size) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i) b[i] = char((i * 7 + i / 251) & 0xFF);
    return b;
}

std::u16string W(const QString &s) { return s.toStdU16String(); }

HRESULT Put(IStorage *storage, const char16_t *name, const QByteArray &bytes) {
    ComPtr<IStream> s;
    HRESULT hr = storage->CreateStream(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, &s);
    if (FAILED(hr)) return hr;
    ULONG written = 0;
    hr = s->Write(bytes.constData(), ULONG(bytes.size()), &written);
    return SUCCEEDED(hr) && written != ULONG(bytes.size()) ? E_FAIL : hr;
}

QByteArray Get(IStorage *storage, const char16_t *name, HRESULT *result = nullptr) {
    ComPtr<IStream> s;
    const HRESULT hr = storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s);
    if (result) *result = hr;
    if (FAILED(hr)) return {};
    QByteArray all;
    char buffer[3000];
    ULONG read = 0;
    while (SUCCEEDED(s->Read(buffer, sizeof buffer, &read)) && read > 0) all.append(buffer, read);
    return all;
}

// Runs Python's olefile (the distribution's package, so the system interpreter first)
// on a file and returns what the script prints.
std::string Olefile(const QString &path, const char *script) {
    QString python = QStandardPaths::findExecutable("python3", {"/usr/bin"});
    if (python.isEmpty()) python = "python3";
    QProcess p;
    p.start(python, {"-c", QString("import sys, olefile, hashlib\n%1").arg(script), path});
    if (!p.waitForFinished(30000)) return "timeout";
    return (p.readAllStandardOutput() + p.readAllStandardError()).trimmed().toStdString();
}

class Storage : public ::testing::Test {
protected:
    QString Path(const char *name) const { return FDir.filePath(name); }
    QTemporaryDir FDir;
};

TEST_F(Storage, WrittenFilesAreCompoundFilesOtherReadersOpen) {
    const QString path = Path("bookmark.bmk");
    const QByteArray small = "navigator state", big = Pattern(10000);
    {
        ComPtr<IStorage> stg;
        ASSERT_EQ(StgCreateDocfile(W(path).c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, &stg), S_OK);
        ASSERT_EQ(Put(stg.Get(), u"BookMark", small), S_OK);
        ASSERT_EQ(Put(stg.Get(), u"Big", big), S_OK);
    } // direct mode: released storage is on disk

    const std::string listing = Olefile(path, R"(
ole = olefile.OleFileIO(sys.argv[1])
for name in sorted(ole.listdir()):
    data = ole.openstream(name).read()
    print('/'.join(name), len(data), hashlib.sha1(data).hexdigest())
)");
    auto sha1 = [](const QByteArray &b) {
        return QString(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex());
    };
    EXPECT_EQ(listing, QString("Big 10000 %1\nBookMark 15 %2").arg(sha1(big), sha1(small)).toStdString());

    ComPtr<IStorage> stg;
    ASSERT_EQ(StgOpenStorage(W(path).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg), S_OK);
    EXPECT_EQ(Get(stg.Get(), u"BookMark"), small);
    EXPECT_EQ(Get(stg.Get(), u"big"), big) << "names compare without case";
    ComPtr<IStream> s;
    ASSERT_EQ(stg->OpenStream(u"Big", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s), S_OK);
    STATSTG st;
    ASSERT_EQ(s->Stat(&st, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(QString::fromUtf16(st.pwcsName), "Big");
    EXPECT_EQ(st.cbSize.QuadPart, 10000u);
    EXPECT_EQ(st.type, DWORD(STGTY_STREAM));
    CoTaskMemFree(st.pwcsName);
    EXPECT_EQ(s->Write("x", 1, nullptr), STG_E_ACCESSDENIED);
}

TEST_F(Storage, StreamsSeekReadAndGrow) {
    ComPtr<IStream> s = com::CreateMemoryStream("0123456789");
    ULARGE_INTEGER pos;
    char buf[8] = {};
    ULONG read = 0;
    struct Step {
        LONGLONG move;
        DWORD origin;
        HRESULT result;
        ULONGLONG position;
    } steps[] = {
        {4, STREAM_SEEK_SET, S_OK, 4},   {2, STREAM_SEEK_CUR, S_OK, 6},
        {-3, STREAM_SEEK_END, S_OK, 7},  {-8, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 7},
        {0, 7, STG_E_INVALIDFUNCTION, 7}, {12, STREAM_SEEK_SET, S_OK, 12},
    };
    for (const Step &st : steps) {
        pos.QuadPart = 999;
        const HRESULT hr = s->Seek({st.move}, st.origin, &pos);
        EXPECT_EQ(hr, st.result) << st.move << " from " << st.origin;
        if (SUCCEEDED(hr)) {
            EXPECT_EQ(pos.QuadPart, st.position);
        }
    }
    EXPECT_EQ(s->Read(buf, 4, &read), S_OK);
    EXPECT_EQ(read, 0u) << "reading past the end gives nothing";
    EXPECT_EQ(s->Write("AB", 2, nullptr), S_OK);
    EXPECT_EQ(com::MemoryStreamData(s.Get()), QByteArray("0123456789\0\0AB", 14)) << "the gap is zero-filled";
    s->Seek({-4}, STREAM_SEEK_END, nullptr);
    EXPECT_EQ(s->Read(buf, 8, &read), S_OK);
    EXPECT_EQ(QByteArray(buf, int(read)), QByteArray("\0\0AB", 4));
}

TEST_F(Storage, ModeAndNameErrors) {
    const QString path = Path("modes.stg");
    ComPtr<IStorage> stg;
    EXPECT_EQ(StgCreateDocfile(W(path).c_str(), STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stg), STG_E_INVALIDFLAG);
    ASSERT_EQ(StgCreateDocfile(W(path).c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg), S_OK);
    ComPtr<IStorage> again;
    EXPECT_EQ(StgCreateDocfile(W(path).c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &again),
              STG_E_FILEALREADYEXISTS);

    ComPtr<IStream> s;
    const DWORD create = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE;
    EXPECT_EQ(stg->CreateStream(u"Shared", STGM_CREATE | STGM_SHARE_DENY_NONE | STGM_WRITE, 0, 0, &s),
              STG_E_INVALIDFLAG);
    EXPECT_EQ(stg->CreateStream(u"0123456789012345678901234567890123", create, 0, 0, &s), STG_E_INVALIDNAME);
    EXPECT_EQ(stg->CreateStream(u"a/b", create, 0, 0, &s), STG_E_INVALIDNAME);
    EXPECT_EQ(stg->CreateStream(u"Once", create, 0, 0, &s), S_OK);
    EXPECT_EQ(stg->CreateStream(u"Once", STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, &s), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(stg->OpenStream(u"Missing", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s), STG_E_FILENOTFOUND);
    s = nullptr;
    EXPECT_EQ(stg->Commit(0), S_OK);
    stg = nullptr;

    ASSERT_EQ(StgOpenStorage(W(path).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg), S_OK);
    EXPECT_EQ(stg->CreateStream(u"New", create, 0, 0, &s), STG_E_ACCESSDENIED);
    EXPECT_EQ(stg->OpenStream(u"Once", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &s), STG_E_ACCESSDENIED);
    EXPECT_EQ(stg->OpenStream(u"Once", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s), S_OK);
}

TEST_F(Storage, TransactedChangesNeedCommitAndReopenedFilesKeepOtherStreams) {
    const QString path = Path("tx.stg");
    {
        ComPtr<IStorage> stg;
        ASSERT_EQ(StgCreateDocfile(W(path).c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &stg),
                  S_OK);
        ASSERT_EQ(Put(stg.Get(), u"Keep", "kept"), S_OK);
    }
    {
        ComPtr<IStorage> stg;
        ASSERT_EQ(StgOpenStorage(W(path).c_str(), nullptr, STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                 nullptr, 0, &stg),
                  S_OK);
        ASSERT_EQ(Put(stg.Get(), u"Dropped", "never committed"), S_OK);
    }
    ComPtr<IStorage> stg;
    ASSERT_EQ(StgOpenStorage(W(path).c_str(), nullptr, STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                             nullptr, 0, &stg),
              S_OK);
    HRESULT hr;
    Get(stg.Get(), u"Dropped", &hr);
    EXPECT_EQ(hr, STG_E_FILENOTFOUND);
    ASSERT_EQ(Put(stg.Get(), u"Added", "committed"), S_OK);
    ASSERT_EQ(stg->Commit(0), S_OK);
    stg = nullptr;
    EXPECT_EQ(Olefile(path, "print(sorted('/'.join(n) for n in olefile.OleFileIO(sys.argv[1]).listdir()))"),
              "['Added', 'Keep']");
}

TEST_F(Storage, AStreamOutlivingItsStorageStillReachesTheFile) {
    const QString path = Path("late.stg");
    ComPtr<IStream> s;
    {
        ComPtr<IStorage> stg;
        ASSERT_EQ(StgCreateDocfile(W(path).c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, &stg), S_OK);
        ASSERT_EQ(stg->CreateStream(u"Late", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, &s), S_OK);
    }
    ASSERT_EQ(s->Write("after", 5, nullptr), S_OK);
    s = nullptr;
    EXPECT_EQ(Olefile(path, "print(olefile.OleFileIO(sys.argv[1]).openstream('Late').read().decode())"), "after");
}

TEST_F(Storage, MissingForeignAndDamagedFilesFailCleanly) {
    ComPtr<IStorage> stg;
    auto open = [&stg](const QString &p) {
        return StgOpenStorage(W(p).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg);
    };
    EXPECT_EQ(open(Path("missing.bmk")), STG_E_FILENOTFOUND);
    EXPECT_EQ(open(Path("no/such/dir/x.bmk")), STG_E_PATHNOTFOUND);
    EXPECT_EQ(StgCreateDocfile(W(Path("no/such/dir/x.bmk")).c_str(), STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE,
                               0, &stg),
              STG_E_PATHNOTFOUND);
    EXPECT_EQ(StgOpenStorage(nullptr, nullptr, STGM_READ, nullptr, 0, &stg), STG_E_INVALIDNAME);

    QFile text(Path("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some text, not a compound file\n");
    text.close();
    EXPECT_EQ(open(text.fileName()), STG_E_FILEALREADYEXISTS);

    // A good file with a large stream, cut short at several points.
    const QString good = Path("good.stg");
    {
        ComPtr<IStorage> g;
        ASSERT_EQ(StgCreateDocfile(W(good).c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, &g), S_OK);
        ASSERT_EQ(Put(g.Get(), u"Big", Pattern(20000)), S_OK);
        ASSERT_EQ(Put(g.Get(), u"Small", "tiny"), S_OK);
    }
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    for (qsizetype cut : {qsizetype(8), qsizetype(100), qsizetype(511), qsizetype(512), qsizetype(1536),
                          whole.size() / 2, whole.size() - 1}) {
        const QString damaged = Path("cut.stg");
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(whole.left(cut));
        out.close();
        EXPECT_TRUE(FAILED(open(damaged))) << "cut at " << cut << " of " << whole.size();
        EXPECT_FALSE(stg);
    }
}

// A small persistent object for the save/load pair.
PVR_DEFINE_GUID(CLSID_TestState, "{D4F0C3E2-5555-4C53-9E0A-5B2E61D7A001}");
class IStateLike : public IUnknown {
public:
    PVR_COM_INTERFACE(IStateLike, IUnknown, "{D4F0C3E2-5555-4C53-9E0A-5B2E61D7A002}")
    virtual QByteArray &Data() = 0;
};
class TTestState : public TComObject<IStateLike, IPersistStream> {
public:
    QByteArray &Data() override { return FData; }
    HRESULT GetClassID(CLSID *c) override {
        *c = CLSID_TestState;
        return S_OK;
    }
    HRESULT Load(IStream *s) override {
        char buf[64];
        ULONG n = 0;
        if (FAILED(s->Read(buf, 4, &n)) || n != 4) return STG_E_READFAULT;
        const ULONG size = ULONG(std::uint8_t(buf[0]));
        if (FAILED(s->Read(buf, size, &n)) || n != size) return STG_E_READFAULT;
        FData = QByteArray(buf, int(n));
        return S_OK;
    }
    HRESULT Save(IStream *s, BOOL) override {
        const char header[4] = {char(FData.size()), 0, 0, 0};
        s->Write(header, 4, nullptr);
        return s->Write(FData.constData(), ULONG(FData.size()), nullptr);
    }

private:
    QByteArray FData;
};

TEST_F(Storage, SavedObjectsAreTheirClassFollowedByTheirData) {
    com::TComInitializer com;
    com::RegisterComClass(CLSID_TestState, com::ClassFactoryOf<TTestState>());
    const QString path = Path("state.bmk");
    {
        ComPtr<TTestState> state = MakeComObject<TTestState>();
        state->Data() = "title 3 chapter 2";
        ComPtr<IStorage> stg;
        ASSERT_EQ(StgCreateDocfile(W(path).c_str(), 0x1011, 0, &stg), S_OK);
        ComPtr<IStream> s;
        ASSERT_EQ(stg->CreateStream(u"BookMark", 0x1011, 0, 0, &s), S_OK);
        ASSERT_EQ(OleSaveToStream(state.As<IPersistStream>().Get(), s.Get()), S_OK);
    }
    EXPECT_EQ(Olefile(path, "print(olefile.OleFileIO(sys.argv[1]).openstream('BookMark').read()[:16].hex())"),
              "e2c3f0d45555534c9e0a5b2e61d7a001") << "CLSID in on-disk order first";

    ComPtr<IStorage> stg;
    ASSERT_EQ(StgOpenStorage(W(path).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg), S_OK);
    ComPtr<IStream> s;
    ASSERT_EQ(stg->OpenStream(u"BookMark", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s), S_OK);
    ComPtr<IStateLike> loaded;
    ASSERT_EQ(OleLoadFromStream(s.Get(), IID_PPV_ARGS(&loaded)), S_OK);
    EXPECT_EQ(loaded->Data(), "title 3 chapter 2");

    // A null object stores GUID_NULL; unknown classes and truncated data fail.
    ComPtr<IStream> nullStream = com::CreateMemoryStream();
    EXPECT_EQ(OleSaveToStream(nullptr, nullStream.Get()), S_FALSE);
    EXPECT_EQ(com::MemoryStreamData(nullStream.Get()), QByteArray(16, '\0'));
    nullStream->Seek({0}, STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(OleLoadFromStream(nullStream.Get(), IID_PPV_ARGS(&loaded)), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(loaded);
    const QByteArray saved = com::MemoryStreamData(s.Get());
    struct Case {
        const char *what;
        QByteArray bytes;
        HRESULT expected;
    } cases[] = {
        {"short class id", QByteArray(saved.left(10)), STG_E_READFAULT},
        {"short object data", QByteArray(saved.left(22)), STG_E_READFAULT},
    };
    for (const Case &c : cases) {
        ComPtr<IStream> m = com::CreateMemoryStream(c.bytes);
        EXPECT_EQ(OleLoadFromStream(m.Get(), IID_PPV_ARGS(&loaded)), c.expected) << c.what;
        EXPECT_FALSE(loaded) << c.what;
    }
    com::UnregisterComClass(CLSID_TestState);
}

} // namespace
