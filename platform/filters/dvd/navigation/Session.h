// The navigator's side of a navigation process: one process per open volume, started
// from the helper program beside the player, spoken to over a socket pair. Each call is
// one request and its reply, bounded in time; a process that dies, or overruns the bound
// (a loop in libdvdnav, a file that blocks), is killed, and from then on the session is
// lost: every call fails at once and Lost() says so. Used under the navigator's lock.
#pragma once

#include "Protocol.h"

#include "com/HResult.h"
#include "../LibDvdnav.h"

#include <QString>

#include <chrono>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace dvd::navigation {

class TSession {
public:
    // S_OK, or the volume's refusal (E_INVALIDARG, VFW_E_DVD_INVALID_DISC,
    // VFW_E_COPYPROT_FAILED); VFW_E_DVD_INVALID_DISC too when the process could not start
    // or did not finish opening within the bound.
    static HRESULT Open(const QString &path, bool null, std::unique_ptr<TSession> *session);
    ~TSession();
    TSession(const TSession &) = delete;
    TSession &operator=(const TSession &) = delete;

    bool Lost() const { return FLost; }
    const TFacts &Facts() const { return FFacts; }
    const QString &Path() const { return FPath; }
    // The PCI and DSI of the last nav packet read (zeroed before the first).
    const pci_t &Pci() const { return FPci; }
    const dsi_t &Dsi() const { return FDsi; }

    // One libdvdnav call in the process: the reply, or nullptr when the session is lost.
    const TReply *Call(TOp op, std::int32_t a = 0, std::int32_t b = 0, std::int64_t wide = 0, const char *text = nullptr);
    // The libdvdnav status of a call (DVDNAV_STATUS_ERR once lost).
    bool Ok(TOp op, std::int32_t a = 0, std::int32_t b = 0, std::int64_t wide = 0);
    // A value of a call's reply, `fallback` once lost.
    std::int32_t Value(TOp op, std::int32_t a = 0, std::int32_t fallback = -1);
    // Whether the volume's information files still read (false once lost).
    bool Readable()
    {
        const TReply *reply = Call(TOp::Readable);
        return reply && reply->Status == 1;
    }
    // The next block or event into `buffer` (DVD_VIDEO_LB_LEN bytes); at a nav packet the
    // PCI and DSI are updated.
    bool NextBlock(std::uint8_t *buffer, std::int32_t *event, std::int32_t *length);

    // The navigation process (-1 once it is gone).
    pid_t Process() const { return FChild; }

private:
    TSession() = default;
    bool Start();
    const TReply *Exchange(const TRequest &request, std::size_t size, std::chrono::milliseconds bound);
    void Lose(const char *why);

    pid_t FChild = -1;
    int FSocket = -1;
    bool FLost = false;
    TFacts FFacts;
    QString FPath;
    pci_t FPci{};
    dsi_t FDsi{};
    std::vector<char> FIn;
    std::size_t FReceived = 0; // bytes of the last reply in FIn
};

// Where the helper program is: beside the running program, else where the build put it.
QString NavigationProgram();

} // namespace dvd::navigation
