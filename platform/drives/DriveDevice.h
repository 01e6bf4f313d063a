// An opened optical drive of the drive namespace, the way a program opens "\\.\D:" to talk
// to the drive itself: MMC command blocks passed through to the device, the driver's own
// table-of-contents read, and the drive's SCSI address.
//
// Physical drives go through libcdio's Linux driver (SG_IO). Virtual drives answer INQUIRY
// with their own identity (vendor "PVR", product "Virtual CD-ROM" or "Virtual DVD-ROM")
// and refuse every other command block with deAccessDenied, as a driver does that keeps
// medium commands to itself; their table of contents comes from ReadToc:
//  - cue sheet: libcdio's image driver, as a real disc's would;
//  - ISO image: one data track from sector 0, lead-out after the image's last sector;
//  - folder: none (deIoDevice).
//
// One thread at a time per object; each call blocks at most for its time-out (commands) or
// for one driver request (ReadToc).
#pragma once

#include "drives/DiscImages.h"
#include "drives/DriveNamespace.h"

#include <QChar>
#include <QString>
#include <cstdint>
#include <optional>

namespace drives {

enum class TDriveAccess { daRead, daReadWrite };

enum class TDriveError {
    deNone,
    deAccessDenied, // the command was refused; a caller may use ReadToc instead
    deIoDevice,     // the device failed the request or has no table of contents
    deFailed,       // anything else (not open, buffer too small, bad command block)
};

struct TScsiAddress {
    uint8_t PortNumber = 0; // host adapter
    uint8_t PathId = 0;     // channel
    uint8_t TargetId = 0;
    uint8_t Lun = 0;
};

// Size of a READ TOC (format 0) answer with room for 99 tracks and the lead-out.
constexpr int kRawTocSize = 804;

class TDriveDevice {
public:
    TDriveDevice() = default;
    ~TDriveDevice();
    TDriveDevice(const TDriveDevice &) = delete;
    TDriveDevice &operator=(const TDriveDevice &) = delete;

    // Opens the optical drive of the letter (either case); false for other drives, letters
    // not in use, or a device that cannot be opened with the access asked for.
    bool Open(QChar letter, TDriveAccess access);
    bool IsOpen() const { return FOpen; }
    void Close();

    // Sends a command block whose data travels from the device into data (zero-filled by
    // the caller), waiting at most timeoutSeconds.
    TDriveError CommandIn(const uint8_t *cdb, int cdbLength, uint8_t *data, int dataLength,
                          int timeoutSeconds);

    // The driver's own table-of-contents read, in the layout of READ TOC format 0 with MSF
    // addresses: length, first and last track, then 8-byte descriptors of each track and
    // of the lead-out (track 0xAA).
    TDriveError ReadToc(uint8_t *data, int dataLength);

    // The drive's SCSI address where Linux has one (sysfs host:channel:target:lun).
    std::optional<TScsiAddress> ScsiAddress() const;

private:
    TDriveError VirtualInquiry(uint8_t *data, int dataLength) const;
    TDriveError CdioToc(uint8_t *data, int dataLength) const;
    TDriveError IsoToc(uint8_t *data, int dataLength) const;

    bool FOpen = false;
    TDriveSource FSource = TDriveSource::dsRoot;
    QString FPath;
    detail::TCdioPtr FCdio;
};

} // namespace drives
