// Linux facts about optical devices, used by the drive namespace and the device layer:
// the device list (through libcdio), mount points, SCSI addresses and the disc-present test.
// Private to platform/drives.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace drives::detail {

// Keeps libcdio's own messages off the terminal; call before any libcdio use.
void QuietCdio();

// Canonical device nodes of the machine's optical drives, in device order.
QStringList OpticalDevices();

// True when path (after following links) is a block or character device node.
bool IsDeviceNode(const QString &path);

// Where the device's file system is mounted, empty when it is not mounted.
QString MountPointOf(const QString &devicePath);

// Every mounted optical volume as (device, mount point), for path look-ups.
struct TMount { QString Device; QString MountPoint; };
std::vector<TMount> Mounts();

// host, channel, target and lun of a SCSI device, from sysfs.
struct TLinuxScsiAddress { int Host = 0; int Channel = 0; int Target = 0; int Lun = 0; };
std::optional<TLinuxScsiAddress> ScsiAddressOf(const QString &devicePath);

// The drive reports a disc in place (CDROM_DRIVE_STATUS gives CDS_DISC_OK).
bool DiscPresent(const QString &devicePath);

} // namespace drives::detail
