// The navigator's side of a navigation process: one process per open volume, started
// from the helper program beside the player, spoken to over a socket pair. Each call is
// one request and its reply, bounded in time; a process that dies, or overruns the bound
// (a loop in libdvdnav, a file that blocks), is killed, and from then on the session is
// lost: every call fails at once and Lost() says so. Calls from several threads take
// turns (FLock); the navigator's thread reads blocks without holding the navigator's lock,
// so its questions about the disc need not wait for a block.
#pragma once

#include "Protocol.h"

#include "base/Mutex.h"
#include "com/HResult.h"
#include "../LibDvdnav.h"

#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace dvd::navigation {

class TSession {
public:
    // S_OK, or the volume's refusal (E_INVALIDARG, VFW_E_DVD_INVALID_DISC,
    // VFW_E_COPYPROT_FAILED); VFW_E_DVD_INVALID_DISC too when the process could not start
    // or did not finish opening within the bound. `refusal` receives the cause of a
    // refusal in words (empty when the process gave none).
    static HRESULT Open(const QString &path, bool null, std::unique_ptr<TSession> *session,
                        QString *refusal = nullptr);
    ~TSession();
    TSession(const TSession &) = delete;
    TSession &operator=(const TSession &) = delete;

    bool Lost() const { return FLost; }
    const TFacts &Facts() const { return FFacts; }
    const QString &Path() const { return FPath; }
    // The PCI and DSI of the last nav packet read (zeroed before the first); for the thread
    // that reads the blocks.
    const pci_t &Pci() const { return FPci; }
    const dsi_t &Dsi() const { return FDsi; }

    // One libdvdnav call in the process: the reply, or nullptr when the session is lost.
    std::optional<TReply> Call(TOp op, std::int32_t a = 0, std::int32_t b = 0, std::int64_t wide = 0,
                               const char *text = nullptr) EXCLUDES(FLock);
    // The libdvdnav status of a call (DVDNAV_STATUS_ERR once lost).
    bool Ok(TOp op, std::int32_t a = 0, std::int32_t b = 0, std::int64_t wide = 0) EXCLUDES(FLock);
    // A value of a call's reply, `fallback` once lost.
    std::int32_t Value(TOp op, std::int32_t a = 0, std::int32_t fallback = -1) EXCLUDES(FLock);
    // Whether the volume's information files still read (false once lost).
    bool Readable()
    {
        const std::optional<TReply> reply = Call(TOp::Readable);
        return reply && reply->Status == 1;
    }
    // The next block or event into `buffer` (DVD_VIDEO_LB_LEN bytes); at a nav packet the
    // PCI and DSI are updated.
    bool NextBlock(std::uint8_t *buffer, std::int32_t *event, std::int32_t *length) EXCLUDES(FLock);

    // The navigation process (-1 once it is gone).
    pid_t Process() const { return FChild; }

private:
    TSession() = default;
    bool Start();
    // The reply in FIn, or nullptr when lost. With `pump`, the wait lets the window paint
    // (base/WaitPump.h) and gives up when the program ends.
    const TReply *Exchange(const TRequest &request, std::size_t size, std::chrono::milliseconds bound,
                           bool pump = false) REQUIRES(FLock);
    void Lose(const char *why) REQUIRES(FLock);

    TMutex FLock;
    // The process's own TMPDIR: it may make files there but, sandboxed, not remove them, so
    // the folder goes with the session, after the process.
    std::unique_ptr<QTemporaryDir> FScratch;
    pid_t FChild = -1;
    int FSocket = -1;
    std::atomic<bool> FLost{false};
    TFacts FFacts;
    QString FPath;
    pci_t FPci{};
    dsi_t FDsi{};
    std::vector<char> FIn GUARDED_BY(FLock);
    std::size_t FReceived GUARDED_BY(FLock) = 0; // bytes of the last reply in FIn
};

// Where the helper program is: beside the running program, else where the build put it.
QString NavigationProgram();

} // namespace dvd::navigation
