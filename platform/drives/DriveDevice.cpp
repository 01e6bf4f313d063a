#include "DriveDevice.h"

#include "LinuxDrives.h"

#include <QFile>
#include <QFileInfo>
#include <cdio/cdio.h>
#include <cdio/mmc.h>
#include <cerrno>
#include <cstring>

namespace drives {

namespace {

constexpr uint8_t kInquiry = 0x12;
constexpr int kFrameOffset = 150; // track 1 begins two seconds into the disc
constexpr int kIsoSectorSize = 2048;

// Addresses a table of contents can hold: minutes are one byte.
bool FitsMsf(long lba) { return lba >= 0 && lba < 256 * 60 * 75; }

void PutMsf(uint8_t *descriptor, long lba)
{
    descriptor[4] = 0;
    descriptor[5] = static_cast<uint8_t>(lba / (60 * 75));
    descriptor[6] = static_cast<uint8_t>(lba / 75 % 60);
    descriptor[7] = static_cast<uint8_t>(lba % 75);
}

void PutDescriptor(uint8_t *toc, int index, uint8_t control, uint8_t track, long lba)
{
    uint8_t *d = toc + 4 + 8 * index;
    d[0] = 0;
    d[1] = static_cast<uint8_t>(0x10 | (control & 0x0F)); // ADR 1: the Q channel holds positions
    d[2] = track;
    d[3] = 0;
    PutMsf(d, lba);
}

void PutHeader(uint8_t *toc, uint8_t first, uint8_t last)
{
    const int length = 2 + 8 * (last - first + 2);
    toc[0] = static_cast<uint8_t>(length >> 8);
    toc[1] = static_cast<uint8_t>(length);
    toc[2] = first;
    toc[3] = last;
}

bool FitsToc(int tracks, int dataLength) { return 4 + 8 * (tracks + 1) <= dataLength; }

void PutPadded(uint8_t *to, const char *text, size_t width)
{
    std::memset(to, ' ', width);
    std::memcpy(to, text, std::min(width, std::strlen(text)));
}

} // namespace

TDriveDevice::~TDriveDevice() { Close(); }

bool TDriveDevice::Open(QChar letter, TDriveAccess access)
{
    Close();
    const std::optional<TDriveEntry> drive = FindDrive(letter);
    if (!drive || drive->Kind != TDriveKind::dkOptical)
        return false;
    detail::QuietCdio();
    const QByteArray path = QFile::encodeName(drive->Path);
    switch (drive->Source) {
    case TDriveSource::dsDevice:
        // Linux lets read-only handles send these commands; write access is asked for only
        // when the caller wants it, as it needs write permission on the device node.
        FCdio.reset(cdio_open_am(path.constData(), DRIVER_LINUX,
                                 access == TDriveAccess::daReadWrite ? "MMC_RDWR" : "IOCTL"));
        if (!FCdio)
            return false;
        break;
    case TDriveSource::dsCueImage:
        FCdio = detail::OpenCueImage(drive->Path);
        if (!FCdio)
            return false;
        break;
    case TDriveSource::dsIsoImage:
    case TDriveSource::dsFolder:
        if (!QFileInfo::exists(drive->Path))
            return false;
        break;
    case TDriveSource::dsRoot:
        return false;
    }
    FSource = drive->Source;
    FPath = drive->Path;
    FOpen = true;
    return true;
}

void TDriveDevice::Close()
{
    FCdio.reset();
    FOpen = false;
    FPath.clear();
}

TDriveError TDriveDevice::CommandIn(const uint8_t *cdb, int cdbLength, uint8_t *data, int dataLength,
                                    int timeoutSeconds)
{
    if (!FOpen || !cdb || cdbLength < 1 || cdbLength > MAX_CDB_LEN || dataLength < 0 || timeoutSeconds < 1)
        return TDriveError::deFailed;
    if (FSource != TDriveSource::dsDevice)
        return cdb[0] == kInquiry ? VirtualInquiry(data, dataLength) : TDriveError::deAccessDenied;

    mmc_cdb_t block {};
    std::memcpy(block.field, cdb, static_cast<size_t>(cdbLength));
    errno = 0;
    const driver_return_code_t rc = mmc_run_cmd_len(FCdio.get(), static_cast<unsigned>(timeoutSeconds) * 1000u, &block,
                                                    static_cast<unsigned>(cdbLength), SCSI_MMC_DATA_READ,
                                                    static_cast<unsigned>(dataLength), data);
    switch (rc) {
    case DRIVER_OP_SUCCESS:
        return TDriveError::deNone;
    case DRIVER_OP_UNSUPPORTED:
    case DRIVER_OP_NOT_PERMITTED:
        return TDriveError::deAccessDenied;
    case DRIVER_OP_MMC_SENSE_DATA:
        // The drive answered with CHECK CONDITION (no disc, medium error...): its data is not
        // a valid answer.
        return TDriveError::deIoDevice;
    default:
        return errno == EACCES || errno == EPERM ? TDriveError::deAccessDenied : TDriveError::deIoDevice;
    }
}

TDriveError TDriveDevice::VirtualInquiry(uint8_t *data, int dataLength) const
{
    // Standard INQUIRY data: peripheral type 5 (CD/DVD), removable medium, then vendor,
    // product, revision and 20 vendor-specific bytes naming the drive's source.
    uint8_t answer[56] {};
    answer[0] = 0x05;
    answer[1] = 0x80;
    answer[2] = 0x05;
    answer[3] = 0x02;
    answer[4] = sizeof answer - 5;
    PutPadded(answer + 8, "PVR", 8);
    PutPadded(answer + 16, FSource == TDriveSource::dsCueImage ? "Virtual CD-ROM" : "Virtual DVD-ROM", 16);
    PutPadded(answer + 32, "1.0", 4);
    const char *source = FSource == TDriveSource::dsCueImage ? "cue sheet image"
                         : FSource == TDriveSource::dsIsoImage ? "ISO 9660 image"
                                                                : "folder";
    PutPadded(answer + 36, source, 20);
    std::memcpy(data, answer, static_cast<size_t>(std::min<int>(dataLength, sizeof answer)));
    return TDriveError::deNone;
}

TDriveError TDriveDevice::ReadToc(uint8_t *data, int dataLength)
{
    if (!FOpen || !data)
        return TDriveError::deFailed;
    switch (FSource) {
    case TDriveSource::dsDevice:
    case TDriveSource::dsCueImage:
        return CdioToc(data, dataLength);
    case TDriveSource::dsIsoImage:
        return IsoToc(data, dataLength);
    default:
        return TDriveError::deIoDevice;
    }
}

TDriveError TDriveDevice::CdioToc(uint8_t *data, int dataLength) const
{
    CdIo_t *cdio = FCdio.get();
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t last = cdio_get_last_track_num(cdio);
    if (first == CDIO_INVALID_TRACK || last == CDIO_INVALID_TRACK || last < first)
        return TDriveError::deIoDevice;
    if (!FitsToc(last - first + 1, dataLength))
        return TDriveError::deFailed;
    PutHeader(data, first, last);
    int index = 0;
    for (track_t t = first; t <= last; ++t, ++index) {
        const lba_t lba = cdio_get_track_lba(cdio, t);
        const track_format_t format = cdio_get_track_format(cdio, t);
        if (lba == CDIO_INVALID_LBA || !FitsMsf(lba) || format == TRACK_FORMAT_ERROR)
            return TDriveError::deIoDevice;
        // Control nibble: 8 four channels, 4 data, 2 copying permitted, 1 pre-emphasis.
        uint8_t control = 0;
        if (format != TRACK_FORMAT_AUDIO)
            control |= 0x4;
        if (cdio_get_track_copy_permit(cdio, t) == CDIO_TRACK_FLAG_TRUE)
            control |= 0x2;
        if (cdio_get_track_preemphasis(cdio, t) == CDIO_TRACK_FLAG_TRUE)
            control |= 0x1;
        if (cdio_get_track_channels(cdio, t) == 4)
            control |= 0x8;
        PutDescriptor(data, index, control, t, lba);
    }
    const lba_t leadOut = cdio_get_track_lba(cdio, CDIO_CDROM_LEADOUT_TRACK);
    if (leadOut == CDIO_INVALID_LBA || !FitsMsf(leadOut))
        return TDriveError::deIoDevice;
    PutDescriptor(data, index, 0, CDIO_CDROM_LEADOUT_TRACK, leadOut);
    return TDriveError::deNone;
}

TDriveError TDriveDevice::IsoToc(uint8_t *data, int dataLength) const
{
    const qint64 sectors = QFileInfo(FPath).size() / kIsoSectorSize;
    if (!FitsToc(1, dataLength))
        return TDriveError::deFailed;
    if (!FitsMsf(static_cast<long>(sectors) + kFrameOffset))
        return TDriveError::deIoDevice;
    PutHeader(data, 1, 1);
    PutDescriptor(data, 0, 0x4, 1, kFrameOffset);
    PutDescriptor(data, 1, 0x4, CDIO_CDROM_LEADOUT_TRACK, static_cast<long>(sectors) + kFrameOffset);
    return TDriveError::deNone;
}

std::optional<TScsiAddress> TDriveDevice::ScsiAddress() const
{
    if (!FOpen || FSource != TDriveSource::dsDevice)
        return std::nullopt;
    const std::optional<detail::TLinuxScsiAddress> a = detail::ScsiAddressOf(FPath);
    if (!a)
        return std::nullopt;
    return TScsiAddress{static_cast<uint8_t>(a->Host), static_cast<uint8_t>(a->Channel),
                        static_cast<uint8_t>(a->Target), static_cast<uint8_t>(a->Lun)};
}

} // namespace drives
