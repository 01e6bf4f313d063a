// An opened DVD volume: what the user named (a VIDEO_TS folder, the folder above it, its
// VIDEO_TS.IFO, an ISO image, an optical device or a drive letter) resolved into what
// libdvdnav opens, the libdvdnav handle over it and the libdvdread handle for the IFO data
// the navigator reports (languages, title lengths, the disc's identity).
// Used by the navigator under its navigation lock; opening does its own checks so a
// damaged or encrypted volume is refused before playback starts.
#pragma once

#include "com/HResult.h"

#include <QString>

#include "LibDvdnav.h"
#include "VolumeCheck.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace dvd {

struct DvdnavDeleter {
    void operator()(dvdnav_t *nav) const { dvdnav_close(nav); }
};
struct DvdReaderDeleter {
    void operator()(dvd_reader_t *reader) const { DVDClose(reader); }
};
struct IfoDeleter {
    void operator()(ifo_handle_t *ifo) const { ifoClose(ifo); }
};
using DvdnavPtr = std::unique_ptr<dvdnav_t, DvdnavDeleter>;
using DvdReaderPtr = std::unique_ptr<dvd_reader_t, DvdReaderDeleter>;
using IfoPtr = std::unique_ptr<ifo_handle_t, IfoDeleter>;

class TDvdVolume {
public:
    // `path` is read by drives::ResolveDvdVolume; a null path asks for the first optical drive
    // holding a DVD. S_OK, or E_INVALIDARG (no DVD volume there), VFW_E_DVD_INVALID_DISC (its IFO files
    // cannot be read), VFW_E_COPYPROT_FAILED (the video is scrambled).
    // `refusal` receives the cause in words. Information files that fail the checks are
    // read from their backups where those pass.
    static HRESULT Open(const QString &path, bool null, std::unique_ptr<TDvdVolume> *volume, QString *refusal = nullptr);
    ~TDvdVolume();
    TDvdVolume(const TDvdVolume &) = delete;
    TDvdVolume &operator=(const TDvdVolume &) = delete;

    dvdnav_t *Nav() const { return FNav.get(); }
    const QString &Path() const { return FPath; }
    std::uint64_t DiscId() const { return FDiscId; }
    // The video manager's IFO and one title set's (loaded on first use; null when damaged).
    ifo_handle_t *Vmg() const { return FVmg.get(); }
    ifo_handle_t *TitleSet(int number);
    // Whether the information files are still there and readable, as libdvdnav needs them
    // whenever it enters a domain or title set: false once the folder is deleted, the
    // image cut short or the disc taken out of its drive.
    bool Readable() const;

private:
    TDvdVolume() = default;
    // Runs the checks on the volume read from `readFrom` (the volume itself or a view of
    // it over its backups) and opens it.
    static TVolumeRefusal OpenChecked(const QString &resolved, const QString &readFrom, std::unique_ptr<TBackupView> view,
                                      std::unique_ptr<TDvdVolume> *volume);
    static TVolumeRefusal OpenFromBackup(const QString &resolved, const TVolumeRefusal &refused,
                                         std::unique_ptr<TDvdVolume> *volume);

    QString FPath;
    std::unique_ptr<TBackupView> FView; // outlives the handles that read through it
    DvdReaderPtr FReader;
    IfoPtr FVmg;
    std::vector<IfoPtr> FTitleSets; // index = title set number - 1
    DvdnavPtr FNav;
    std::uint64_t FDiscId = 0;
};

} // namespace dvd
