// Disc images as drives: opening cue sheets through libcdio and ISO 9660 images (and
// unmounted discs) through libiso9660. Private to platform/drives.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

using CdIo_t = struct _CdIo;
using iso9660_t = struct _iso9660_s;

namespace drives::detail {

struct TCdioCloser { void operator()(CdIo_t *p) const; };
using TCdioPtr = std::unique_ptr<CdIo_t, TCdioCloser>;

struct TIsoCloser { void operator()(iso9660_t *p) const; };
using TIsoPtr = std::unique_ptr<iso9660_t, TIsoCloser>;

// A cue sheet with its bin file, through libcdio's image driver; null when it cannot be read.
TCdioPtr OpenCueImage(const QString &cuePath);

// An ISO 9660 file system in an image file or on a device; null without a readable volume
// descriptor.
TIsoPtr OpenIsoVolume(const QString &path);

// A file inside an ISO 9660 volume, read sector by sector.
class TIsoFile {
public:
    // path relative to the volume root, '/' separated; names compare without case and
    // without the ";1" version suffix.
    bool Open(const QString &volumePath, const QString &path);
    qint64 Size() const { return FSize; }
    // Reads up to max bytes from the current position; the count read, 0 at the end,
    // -1 on a read error.
    qint64 Read(char *buffer, qint64 max);

private:
    TIsoPtr FIso;
    int32_t FLsn = 0;
    qint64 FSize = 0;
    qint64 FPos = 0;
};

} // namespace drives::detail
