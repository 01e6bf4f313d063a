#include "DvdVolume.h"

#include "DvdLibraryLog.h"
#include "NavigationCheck.h"

#include "drives/DvdVolumeName.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

#include <cstdarg>
#include <cstring>

namespace dvd {

namespace {

// Scrambled sectors carry a non-zero scrambling control in their PES headers; without a
// decryption library such a disc can only be refused.
bool LooksScrambled(dvd_reader_t *reader, ifo_handle_t *vmg)
{
    if (!vmg->vmgi_mat || vmg->vmgi_mat->vmg_nr_of_title_sets < 1)
        return false;
    dvd_file_t *file = DVDOpenFile(reader, 1, DVD_READ_TITLE_VOBS);
    if (!file)
        return false;
    bool scrambled = false;
    unsigned char block[DVD_VIDEO_LB_LEN];
    for (int sector = 0; sector < 64 && !scrambled; ++sector) {
        if (DVDReadBlocks(file, sector, 1, block) != 1)
            break;
        // Pack header (14 bytes plus stuffing), then PES packets.
        if (block[0] || block[1] || block[2] != 1 || block[3] != 0xBA)
            continue;
        std::size_t pos = 14 + (block[13] & 7);
        while (pos + 9 <= sizeof block && block[pos] == 0 && block[pos + 1] == 0 && block[pos + 2] == 1) {
            const unsigned id = block[pos + 3];
            const std::size_t length = (std::size_t(block[pos + 4]) << 8) | block[pos + 5];
            const bool hasMpeg2Header = (id >= 0xC0 && id <= 0xEF) || id == 0xBD;
            if (hasMpeg2Header && (block[pos + 6] & 0x30) != 0)
                scrambled = true;
            pos += 6 + length;
        }
    }
    DVDCloseFile(file);
    return scrambled;
}

std::uint32_t BigEndian32(const unsigned char *p) { return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// libdvdread trusts the table addresses of an IFO file's header and, on some damaged
// files, frees a table twice when its header lies past the end of the file. The header's
// tables are checked to lie inside the file before libdvdread reads them. `titleSets`
// receives the number of title sets the video manager names (for the manager only).
bool IfoTablesInside(dvd_reader_t *reader, int number, int *titleSets)
{
    dvd_file_t *file = DVDOpenFile(reader, number, DVD_READ_INFO_FILE);
    if (!file)
        return false;
    const ssize_t blocks = DVDFileSize(file);
    unsigned char header[0x100] = {};
    bool ok = blocks > 0 && DVDReadBytes(file, header, sizeof header) == sizeof header;
    const std::int64_t size = std::int64_t(blocks) * DVD_VIDEO_LB_LEN;
    // Sector addresses of the tables, from their fixed places in the header.
    const int first = number == 0 ? 0xC4 : 0xC8, last = number == 0 ? 0xDC : 0xE4;
    for (int at = first; ok && at <= last; at += 4) {
        const std::int64_t sector = BigEndian32(header + at);
        ok = sector == 0 || sector * DVD_VIDEO_LB_LEN + 8 <= size;
    }
    if (ok && number == 0) {
        // The title table's own length must fit too.
        const std::int64_t sector = BigEndian32(header + 0xC4);
        unsigned char table[8] = {};
        ok = sector > 0 && DVDFileSeek(file, static_cast<int32_t>(sector * DVD_VIDEO_LB_LEN)) == sector * DVD_VIDEO_LB_LEN &&
             DVDReadBytes(file, table, sizeof table) == sizeof table;
        const std::int64_t lastByte = BigEndian32(table + 4);
        ok = ok && lastByte >= 7 && sector * DVD_VIDEO_LB_LEN + lastByte < size;
        *titleSets = (header[0x3E] << 8) | header[0x3F];
    }
    DVDCloseFile(file);
    return ok;
}

// Whether an information file (or, as libdvdread falls back to it, its backup) opens and
// starts with its signature.
bool InfoFileReadable(dvd_reader_t *reader, int number)
{
    const char *signature = number == 0 ? "DVDVIDEO-VMG" : "DVDVIDEO-VTS";
    for (const dvd_read_domain_t kind : {DVD_READ_INFO_FILE, DVD_READ_INFO_BACKUP_FILE}) {
        dvd_file_t *file = DVDOpenFile(reader, number, kind);
        if (!file)
            continue;
        char head[12] = {};
        const bool ok = DVDReadBytes(file, head, sizeof head) == sizeof head && std::memcmp(head, signature, sizeof head) == 0;
        DVDCloseFile(file);
        if (ok)
            return true;
    }
    return false;
}

// libdvdread frees some tables twice, and so takes the program down, when it meets certain
// damaged IFO files. The IFO files are therefore parsed once in a child process first; a
// volume whose parse does not end normally (or within ten seconds) is refused.
bool IfoParseSurvives(const QByteArray &path)
{
    // The child holds the write end of a pipe; its end (normal or not) closes it, which
    // wakes the wait below at once.
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return true; // no way to look first: libdvdread reads it directly
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return true;
    }
    if (child == 0) {
        ::close(ends[0]);
        // The C library's own report of the fault would only alarm the user.
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0)
            ::dup2(quiet, STDERR_FILENO);
        if (dvd_reader_t *reader = DVDOpen2(nullptr, &kDvdReadLogger, path.constData())) {
            if (ifo_handle_t *vmg = ifoOpen(reader, 0)) {
                const int titleSets = vmg->vmgi_mat ? vmg->vmgi_mat->vmg_nr_of_title_sets : 0;
                for (int n = 1; n <= titleSets; ++n)
                    if (ifo_handle_t *vts = ifoOpen(reader, n))
                        ifoClose(vts);
                ifoClose(vmg);
            }
            DVDClose(reader);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    pollfd ended{ends[0], POLLIN, 0};
    int polled = 0;
    do
        polled = ::poll(&ended, 1, 10000);
    while (polled < 0 && errno == EINTR);
    ::close(ends[0]);
    if (polled == 0)
        ::kill(child, SIGKILL);
    int status = 0;
    pid_t done = 0;
    do
        done = ::waitpid(child, &status, 0);
    while (done < 0 && errno == EINTR);
    if (done != child)
        return true; // reaped elsewhere: nothing to tell
    return polled != 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

HRESULT TDvdVolume::Open(const QString &path, bool null, std::unique_ptr<TDvdVolume> *volume)
{
    const std::optional<drives::TDvdVolumeName> name = null ? drives::FirstDvdVolume() : drives::ResolveDvdVolume(path);
    if (!name)
        return E_INVALIDARG;
    const QString resolved = name->Path;
    const QByteArray local = QFile::encodeName(resolved);
    std::unique_ptr<TDvdVolume> result(new TDvdVolume);
    result->FPath = resolved;
    result->FReader.reset(DVDOpen2(nullptr, &kDvdReadLogger, local.constData()));
    if (!result->FReader)
        return VFW_E_DVD_INVALID_DISC;
    int titleSets = 0;
    if (!IfoTablesInside(result->FReader.get(), 0, &titleSets) || titleSets < 1 || titleSets > 99)
        return VFW_E_DVD_INVALID_DISC;
    for (int n = 1, unused = 0; n <= titleSets; ++n)
        if (!IfoTablesInside(result->FReader.get(), n, &unused))
            return VFW_E_DVD_INVALID_DISC;
    if (!IfoParseSurvives(local))
        return VFW_E_DVD_INVALID_DISC;
    result->FVmg.reset(ifoOpen(result->FReader.get(), 0));
    if (!result->FVmg || !result->FVmg->vmgi_mat || !result->FVmg->tt_srpt)
        return VFW_E_DVD_INVALID_DISC;
    if (LooksScrambled(result->FReader.get(), result->FVmg.get()))
        return VFW_E_COPYPROT_FAILED;
    unsigned char id[16] = {};
    if (DVDDiscID(result->FReader.get(), id) == 0)
        std::memcpy(&result->FDiscId, id, sizeof result->FDiscId);
    result->FTitleSets.resize(result->FVmg->vmgi_mat->vmg_nr_of_title_sets);
    if (!NavigationConsistent(*result))
        return VFW_E_DVD_INVALID_DISC;
    dvdnav_t *nav = nullptr;
    if (dvdnav_open2(&nav, nullptr, &kDvdNavLogger, local.constData()) != DVDNAV_STATUS_OK) {
        if (nav)
            dvdnav_close(nav);
        return VFW_E_DVD_INVALID_DISC;
    }
    result->FNav.reset(nav);
    dvdnav_set_readahead_flag(nav, 1);
    dvdnav_set_PGC_positioning_flag(nav, 1);
    dvdnav_menu_language_select(nav, const_cast<char *>("en"));
    dvdnav_audio_language_select(nav, const_cast<char *>("en"));
    dvdnav_spu_language_select(nav, const_cast<char *>("en"));
    *volume = std::move(result);
    return S_OK;
}

TDvdVolume::~TDvdVolume() = default;

bool TDvdVolume::Readable() const
{
    for (int n = 0; n <= static_cast<int>(FTitleSets.size()); ++n)
        if (!InfoFileReadable(FReader.get(), n))
            return false;
    return true;
}

ifo_handle_t *TDvdVolume::TitleSet(int number)
{
    if (number < 1 || number > static_cast<int>(FTitleSets.size()))
        return nullptr;
    IfoPtr &slot = FTitleSets[static_cast<std::size_t>(number - 1)];
    if (!slot)
        slot.reset(ifoOpen(FReader.get(), number));
    return slot.get();
}

} // namespace dvd
