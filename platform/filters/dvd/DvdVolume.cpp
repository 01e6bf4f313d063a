#include "DvdVolume.h"

#include "DvdLibraryLog.h"
#include "NavigationCheck.h"
#include "VolumeCheck.h"

#include "base/Trace.h"
#include "drives/DvdVolumeName.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <chrono>
#include <cstdarg>
#include <cstring>

namespace dvd {

namespace {

// Scrambled sectors carry a non-zero scrambling control in their PES headers; without a
// decryption library such a disc can only be refused.
// `unreadable` receives 0 when not even the first sector of the video reads.
bool LooksScrambled(dvd_reader_t *reader, ifo_handle_t *vmg, std::int64_t *unreadable)
{
    if (!vmg->vmgi_mat || vmg->vmgi_mat->vmg_nr_of_title_sets < 1)
        return false;
    dvd_file_t *file = DVDOpenFile(reader, 1, DVD_READ_TITLE_VOBS);
    if (!file)
        return false;
    bool scrambled = false;
    unsigned char block[DVD_VIDEO_LB_LEN];
    for (int sector = 0; sector < 64 && !scrambled; ++sector) {
        if (DVDReadBlocks(file, sector, 1, block) != 1) {
            if (sector == 0)
                *unreadable = 0;
            break;
        }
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

// Whether an information file (or, as libdvdread falls back to it, its backup) opens and
// starts with its signature.
bool InfoFileReadable(dvd_reader_t *reader, int number)
{
    return InfoSignatureOk(reader, number, false) || InfoSignatureOk(reader, number, true);
}

// libdvdread frees some tables twice, and so takes the program down, when it meets certain
// damaged IFO files. The IFO files are therefore parsed once in a child process first; a
// volume whose parse does not end normally (or within ten seconds) is refused. The child
// writes the number of each file into a pipe before it parses it, so `culprit` names the
// file it died on, and ends by closing its end, which wakes the wait at once.
bool IfoParseSurvives(const QByteArray &path, int *culprit)
{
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
        const auto parse = [&](dvd_reader_t *reader, int number) {
            const unsigned char n = static_cast<unsigned char>(number);
            if (::write(ends[1], &n, 1) != 1)
                ::_exit(0);
            return ifoOpen(reader, number);
        };
        if (dvd_reader_t *reader = DVDOpen2(nullptr, &kDvdReadLogger, path.constData())) {
            if (ifo_handle_t *vmg = parse(reader, 0)) {
                const int titleSets = vmg->vmgi_mat ? vmg->vmgi_mat->vmg_nr_of_title_sets : 0;
                for (int n = 1; n <= titleSets; ++n)
                    if (ifo_handle_t *vts = parse(reader, n))
                        ifoClose(vts);
                ifoClose(vmg);
            }
            DVDClose(reader);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool ended = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd readable{ends[0], POLLIN, 0};
        const int polled = ::poll(&readable, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break;
        unsigned char number = 0;
        const ssize_t got = ::read(ends[0], &number, 1);
        if (got == 1)
            *culprit = number;
        else if (got == 0 || errno != EINTR) {
            ended = true;
            break;
        }
    }
    ::close(ends[0]);
    if (!ended)
        ::kill(child, SIGKILL);
    int status = 0;
    pid_t done = 0;
    do
        done = ::waitpid(child, &status, 0);
    while (done < 0 && errno == EINTR);
    if (done != child)
        return true; // reaped elsewhere: nothing to tell
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether the file system of an image or a disc holds information file `number`.
bool InfoFileFound(dvd_reader_t *reader, int number)
{
    dvd_file_t *file = DVDOpenFile(reader, number, DVD_READ_INFO_FILE);
    if (file)
        DVDCloseFile(file);
    return file != nullptr;
}

// A sector of information file `number` that could not be read, as the user is told it.
TVolumeRefusal InfoUnreadable(const QString &volume, dvd_reader_t *reader, int number, std::int64_t sector)
{
    return UnreadableAt(SectorOf(volume, reader, InfoFileName(number), sector));
}

} // namespace

HRESULT TDvdVolume::Open(const QString &path, bool null, std::unique_ptr<TDvdVolume> *volume, QString *refusal)
{
    const std::optional<drives::TDvdVolumeName> name = null ? drives::FirstDvdVolume() : drives::ResolveDvdVolume(path);
    TVolumeRefusal result = CheckVolumeName(path, null, name ? name->Path : QString());
    if (!result.Refused()) {
        result = OpenChecked(name->Path, name->Path, nullptr, volume);
        if (result.Result == VFW_E_DVD_INVALID_DISC)
            result = OpenFromBackup(name->Path, result, volume);
    }
    if (refusal)
        *refusal = result.Text;
    return result.Result;
}

TVolumeRefusal TDvdVolume::OpenFromBackup(const QString &resolved, const TVolumeRefusal &refused,
                                          std::unique_ptr<TDvdVolume> *volume)
{
    const std::set<int> backups = InfoFilesWithBackup(resolved);
    if (backups.empty())
        return refused;
    // First the backups of only the files that fail on their own, then of all of them
    // (their navigation may be what is damaged).
    std::set<int> failing;
    {
        const QByteArray local = QFile::encodeName(resolved);
        const DvdReaderPtr reader(DVDOpen2(nullptr, &kDvdReadLogger, local.constData()));
        for (const int n : backups) {
            int titleSets = 0;
            std::int64_t unreadable = -1;
            if (!reader || !InfoSignatureOk(reader.get(), n, false) ||
                !InfoTablesInside(reader.get(), n, false, &titleSets, &unreadable))
                failing.insert(n);
        }
    }
    for (const std::set<int> *choice : {&std::as_const(failing), &backups}) {
        if (choice->empty() || (choice == &backups && failing == backups))
            continue;
        std::unique_ptr<TBackupView> view = TBackupView::Make(resolved, *choice);
        if (!view)
            return refused;
        const QString from = view->Path();
        if (!OpenChecked(resolved, from, std::move(view), volume).Refused()) {
            QStringList used;
            for (const int n : *choice)
                used << InfoFileName(n, true);
            PVR_TRACE(Dvd, "%s: %s; opened from the backup %s", qUtf8Printable(resolved), qUtf8Printable(refused.Text),
                      qUtf8Printable(used.join(QStringLiteral(", "))));
            return {};
        }
    }
    return refused;
}

TVolumeRefusal TDvdVolume::OpenChecked(const QString &resolved, const QString &readFrom, std::unique_ptr<TBackupView> view,
                                       std::unique_ptr<TDvdVolume> *volume)
{
    const QByteArray local = QFile::encodeName(readFrom);
    std::unique_ptr<TDvdVolume> result(new TDvdVolume);
    result->FPath = resolved;
    result->FView = std::move(view);
    result->FReader.reset(DVDOpen2(nullptr, &kDvdReadLogger, local.constData()));
    dvd_reader_t *reader = result->FReader.get();
    if (!reader)
        return UnreadableAt(QStringLiteral("sector 0"));
    if (!QFileInfo(resolved).isDir() && !InfoFileFound(reader, 0))
        return NoDvd(resolved); // an image or a disc without the DVD's files
    int titleSets = 0;
    std::int64_t unreadable = -1;
    if (!InfoTablesInside(reader, 0, false, &titleSets, &unreadable) || titleSets < 1 || titleSets > 99)
        return unreadable >= 0 ? InfoUnreadable(resolved, reader, 0, unreadable) : TablesDamaged(InfoFileName(0));
    for (int n = 1, unused = 0; n <= titleSets; ++n)
        if (!InfoTablesInside(reader, n, false, &unused, &unreadable))
            return unreadable >= 0 ? InfoUnreadable(resolved, reader, n, unreadable) : TablesDamaged(InfoFileName(n));
    int parsing = 0;
    if (!IfoParseSurvives(local, &parsing))
        return TablesDamaged(InfoFileName(parsing));
    result->FVmg.reset(ifoOpen(reader, 0));
    if (!result->FVmg || !result->FVmg->vmgi_mat || !result->FVmg->tt_srpt)
        return TablesDamaged(InfoFileName(0));
    if (LooksScrambled(reader, result->FVmg.get(), &unreadable))
        return {VFW_E_COPYPROT_FAILED, QStringLiteral("the disc's video is scrambled")};
    if (unreadable >= 0)
        return UnreadableAt(SectorOf(resolved, reader, QStringLiteral("VTS_01_1.VOB"), unreadable));
    unsigned char id[16] = {};
    if (DVDDiscID(reader, id) == 0)
        std::memcpy(&result->FDiscId, id, sizeof result->FDiscId);
    result->FTitleSets.resize(result->FVmg->vmgi_mat->vmg_nr_of_title_sets);
    QString inconsistent;
    if (!NavigationConsistent(*result, &inconsistent))
        return TablesDamaged(inconsistent);
    dvdnav_t *nav = nullptr;
    if (dvdnav_open2(&nav, nullptr, &kDvdNavLogger, local.constData()) != DVDNAV_STATUS_OK) {
        if (nav)
            dvdnav_close(nav);
        return TablesDamaged(InfoFileName(0));
    }
    result->FNav.reset(nav);
    dvdnav_set_readahead_flag(nav, 1);
    dvdnav_set_PGC_positioning_flag(nav, 1);
    dvdnav_menu_language_select(nav, const_cast<char *>("en"));
    dvdnav_audio_language_select(nav, const_cast<char *>("en"));
    dvdnav_spu_language_select(nav, const_cast<char *>("en"));
    *volume = std::move(result);
    return {};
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
