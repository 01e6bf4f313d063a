// Bookmarks of the DVD player: the navigator's state in the "BookMark" stream of a
// compound file. A new bookmark is made in a private temporary folder and put in place
// through files::ReplaceFile, so a failed write keeps the old bookmark and a link left
// where the bookmark goes is replaced, never written through. A bookmark file is read only
// when it is a regular file of at most 16 MiB; a restored one must be a navigator state of
// the disc that is playing.
#include "VxDvdPlayerLib.h"

#include "com/Persist.h"
#include "com/Storage.h"
#include "files/ProgramFolder.h"
#include "files/ReadableFile.h"
#include "files/SafeWrite.h"
#include "vcl/SysUtils.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>

namespace {

constexpr DWORD kCreateForWriting = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE;
constexpr DWORD kOpenForReading = STGM_READ | STGM_SHARE_EXCLUSIVE;
const char16_t kStreamName[] = u"BookMark";

bool WriteState(const QString &file, IPersistStream *state)
{
    const std::u16string name = file.toStdU16String();
    ComPtr<IStorage> storage;
    ComPtr<IStream> stream;
    if (FAILED(StgCreateDocfile(name.c_str(), kCreateForWriting, 0, &storage)) ||
        FAILED(storage->CreateStream(kStreamName, kCreateForWriting, 0, 0, &stream)) ||
        FAILED(OleSaveToStream(state, stream.Get())))
        return false;
    stream.Reset();
    return SUCCEEDED(storage->Commit(0));
}

} // namespace

QString TVxDvdPlayer::BookmarkPath(const QString &BookMarkFile)
{
    if (!BookMarkFile.isEmpty()) return BookMarkFile;
    return QDir(files::ProgramFolder()).filePath(QStringLiteral("bookmark.bmk"));
}

void TVxDvdPlayer::SaveBookmark(const QString &BookMarkFile)
{
    const ComPtr<IDvdInfo2> info = DvdInfo2();
    ComPtr<IDvdState> state;
    if (!info || FAILED(info->GetState(&state)) || !state) return;
    ComPtr<IPersistStream> persist;
    if (FAILED(state.As(&persist))) return;
    // The compound-file writer follows links, so it writes only where nobody else can.
    const QTemporaryDir scratch;
    const QString made = scratch.filePath(QStringLiteral("bookmark.bmk"));
    QByteArray bytes;
    QString error;
    if (!scratch.isValid() || !WriteState(made, persist.Get()) ||
        !files::ReadWholeFile(made, files::kKeptFileLimit, bytes, error))
        return;
    files::ReplaceFile(BookmarkPath(BookMarkFile), bytes, error);
}

bool TVxDvdPlayer::RestoreBookmark(const QString &BookMarkFile)
{
    const ComPtr<IDvdControl2> control = Control();
    if (!control) return false;
    const QString path = BookmarkPath(BookMarkFile);
    QString refusal;
    if (!files::CheckWholeFile(path, files::kKeptFileLimit, refusal)) {
        if (errno == ENOENT) return false;
        throw vcl::Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(path, refusal));
    }
    const std::u16string name = path.toStdU16String();
    ComPtr<IStorage> storage;
    ComPtr<IStream> stream;
    if (FAILED(StgOpenStorage(name.c_str(), nullptr, kOpenForReading, nullptr, 0, &storage)) ||
        FAILED(storage->OpenStream(kStreamName, nullptr, kOpenForReading, 0, &stream)))
        return false;
    // Only the navigator's own state class is created from a file.
    CLSID stored = GUID_NULL;
    if (FAILED(ReadClassStm(stream.Get(), &stored)) || stored != CLSID_DvdState) return false;
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ComPtr<IDvdState> state;
    if (FAILED(OleLoadFromStream(stream.Get(), IID_IDvdState, reinterpret_cast<void **>(&state))) || !state)
        return false;
    // A state of another disc would send the navigator to places this disc lacks.
    ULONGLONG bookmarkDisc = 0, playingDisc = 0;
    ComPtr<IDvdState> current;
    const ComPtr<IDvdInfo2> info = DvdInfo2();
    if (FAILED(state->GetDiscID(&bookmarkDisc)) || !info || FAILED(info->GetState(&current)) || !current ||
        FAILED(current->GetDiscID(&playingDisc)) || bookmarkDisc != playingDisc)
        return false;
    return Command([&](IDvdControl2 *c, IDvdCmd **cmd) { return c->SetState(state.Get(), DVD_CMD_FLAG_None, cmd); }) ==
           S_OK;
}
