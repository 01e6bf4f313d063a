// Feeds damaged IFO files to the navigator's opening path: the input is split into the
// video manager's VIDEO_TS.IFO and the first title set's VTS_01_0.IFO of a volume folder
// (four bytes, little-endian, give the first one's size), which is opened as the navigator
// opens it; when it opens, the first blocks are read as playback would.
#include "DvdVolume.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>

namespace {

void Write(const QString &path, const uint8_t *data, size_t size)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString videoTs = folder.path() + "/VIDEO_TS";
    QDir(videoTs).removeRecursively();
    QDir().mkpath(videoTs);
    if (size < 4)
        return 0;
    const size_t first = std::min<size_t>(size - 4, data[0] | (data[1] << 8) | (data[2] << 16) | (size_t(data[3]) << 24));
    Write(videoTs + "/VIDEO_TS.IFO", data + 4, first);
    Write(videoTs + "/VTS_01_0.IFO", data + 4 + first, size - 4 - first);
    std::unique_ptr<dvd::TDvdVolume> volume;
    if (FAILED(dvd::TDvdVolume::Open(folder.path(), false, &volume)))
        return 0;
    volume->TitleSet(1);
    uint8_t block[2048];
    for (int i = 0; i < 64; ++i) {
        int32_t event = 0, length = 0;
        if (dvdlib::dvdnav_get_next_block(volume->Nav(), block, &event, &length) != DVDNAV_STATUS_OK ||
            event == DVDNAV_STOP)
            break;
        if (event == DVDNAV_STILL_FRAME)
            dvdlib::dvdnav_still_skip(volume->Nav());
        if (event == DVDNAV_WAIT)
            dvdlib::dvdnav_wait_skip(volume->Nav());
    }
    return 0;
}
