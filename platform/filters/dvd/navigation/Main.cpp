// The navigation process: libdvdread and libdvdnav for one volume, driven by the DVD
// Navigator over the socket on descriptor 3. It opens the volume with the navigator's own
// checks, answers what the navigator asks of the information files once (TFacts), then
// runs the libdvdnav calls the navigator sends, one at a time, until the socket closes.
// Whatever a damaged disc does to the libraries here ends this process only.
#include "Protocol.h"
#include "Sandbox.h"

#include "DvdTypes.h"
#include "DvdVolume.h"
#include "VolumeCheck.h"

#include "base/Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace dvd::navigation {

namespace {

constexpr int kSocket = 3;

// Whether a menu table holds an entry program chain for `menu`.
bool HoldsMenu(const pgci_ut_t *table, int menu)
{
    if (!table)
        return false;
    for (int l = 0; l < table->nr_of_lus; ++l) {
        const pgcit_t *pgcit = table->lu[l].pgcit;
        if (!pgcit)
            continue;
        for (int i = 0; i < pgcit->nr_of_pgci_srp; ++i)
            if ((pgcit->pgci_srp[i].entry_id & 0x80) && (pgcit->pgci_srp[i].entry_id & 0x0F) == menu)
                return true;
    }
    return false;
}

std::uint16_t MenusOf(const pgci_ut_t *table)
{
    std::uint16_t menus = 0;
    for (int menu = 0; menu < 16; ++menu)
        if (HoldsMenu(table, menu))
            menus |= static_cast<std::uint16_t>(1u << menu);
    return menus;
}

void ReadFacts(TDvdVolume &volume, TFacts &facts)
{
    ifo_handle_t *vmg = volume.Vmg();
    const vmgi_mat_t *mat = vmg->vmgi_mat;
    facts.DiscId = volume.DiscId();
    facts.TitleSets = std::min<int>(99, mat->vmg_nr_of_title_sets);
    facts.Titles = std::min<int>(99, vmg->tt_srpt->nr_of_srpts);
    facts.Volumes = std::max<int>(1, mat->vmg_nr_of_volumes);
    facts.ThisVolume = std::max<int>(1, mat->vmg_this_volume_nr);
    facts.Side = mat->disc_side == 2 ? 2 : 1;
    facts.FirstAudioKind = static_cast<std::int32_t>(FirstAudioKind(volume));
    facts.VmgMenus = MenusOf(vmg->pgci_ut);
    constexpr unsigned kWideAspect = 3; // the display aspect code of 16:9 pictures
    for (int n = 1; n <= facts.TitleSets; ++n) {
        ifo_handle_t *vts = volume.TitleSet(n);
        if (vts && vts->vtsi_mat) {
            facts.Pal[n] = vts->vtsi_mat->vts_video_attr.video_format == 1;
            facts.Wide[n] = vts->vtsi_mat->vts_video_attr.display_aspect_ratio == kWideAspect;
        } else {
            facts.Pal[n] = mat->vmgm_video_attr.video_format == 1;
            facts.Wide[n] = mat->vmgm_video_attr.display_aspect_ratio == kWideAspect;
        }
        facts.TitleSetMenus[n] = vts ? MenusOf(vts->pgci_ut) : 0;
    }
    // Before any title set is entered, the pictures are taken to be those of the first title.
    const int first = facts.Titles >= 1 ? vmg->tt_srpt->title[0].title_set_nr : 0;
    facts.Pal[0] = first >= 1 && first <= facts.TitleSets ? facts.Pal[first] : mat->vmgm_video_attr.video_format == 1;
    facts.Wide[0] = mat->vmgm_video_attr.display_aspect_ratio == kWideAspect;
    for (int t = 1; t <= facts.Titles; ++t) {
        facts.Chapters[t] = vmg->tt_srpt->title[t - 1].nr_of_ptts;
        facts.TitleSetOf[t] = vmg->tt_srpt->title[t - 1].title_set_nr;
    }
}

// A folder volume's files must all be regular files: libdvdread would wait for ever on a
// FIFO and read nothing sensible from a device or socket.
bool FilesRegular(const QString &path)
{
    QDir folder(path);
    if (!QFileInfo(path).isDir())
        return true; // an image or a device: libdvdread reads it as a whole
    for (const QString &entry : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.compare(QStringLiteral("VIDEO_TS"), Qt::CaseInsensitive) == 0)
            folder.setPath(folder.filePath(entry));
    for (const QString &entry : folder.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        struct stat info {};
        const QByteArray file = QFile::encodeName(folder.filePath(entry));
        if (::stat(file.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
            PVR_TRACE(Dvd, "%s is not a regular file: the volume is refused", file.constData());
            return false;
        }
    }
    return true;
}

class TServer {
public:
    void Run()
    {
        std::vector<char> in(sizeof(TRequest));
        for (;;) {
            const ssize_t got = ::recv(kSocket, in.data(), in.size(), 0);
            if (got <= 0)
                return; // the navigator closed its end
            TRequest request;
            std::memcpy(&request, in.data(), std::min<std::size_t>(static_cast<std::size_t>(got), sizeof request));
            request.Text[sizeof request.Text - 1] = 0;
            FReply = TReply{};
            FPayload.clear();
            Handle(request);
            std::vector<char> out(sizeof FReply + FPayload.size());
            std::memcpy(out.data(), &FReply, sizeof FReply);
            if (!FPayload.empty())
                std::memcpy(out.data() + sizeof FReply, FPayload.data(), FPayload.size());
            if (::send(kSocket, out.data(), out.size(), MSG_NOSIGNAL) < 0)
                return;
        }
    }

private:
    template <class T>
    void Attach(const T &value)
    {
        const auto *bytes = reinterpret_cast<const char *>(&value);
        FPayload.insert(FPayload.end(), bytes, bytes + sizeof value);
    }

    void Handle(const TRequest &r)
    {
        if (r.Op == TOp::Open) {
            Open(r.Text, r.A != 0);
            return;
        }
        if (!FVolume) {
            FReply.Status = DVDNAV_STATUS_ERR;
            return;
        }
        dvdnav_t *nav = FVolume->Nav();
        pci_t *pci = dvdnav_get_current_nav_pci(nav);
        switch (r.Op) {
        case TOp::Open: break;
        case TOp::NextBlock: NextBlock(nav); return;
        case TOp::Readable: FReply.Status = FVolume->Readable() ? 1 : 0; return;
        case TOp::StillSkip: FReply.Status = dvdnav_still_skip(nav); return;
        case TOp::WaitSkip: FReply.Status = dvdnav_wait_skip(nav); return;
        case TOp::Reset: FReply.Status = dvdnav_reset(nav); return;
        case TOp::Stop: FReply.Status = dvdnav_stop(nav); return;
        case TOp::PartPlay: FReply.Status = dvdnav_part_play(nav, r.A, r.B); return;
        case TOp::TitlePlay: FReply.Status = dvdnav_title_play(nav, r.A); return;
        case TOp::TimeSearch: FReply.Status = dvdnav_time_search(nav, static_cast<uint64_t>(r.Wide)); return;
        case TOp::MenuCall: FReply.Status = dvdnav_menu_call(nav, static_cast<DVDMenuID_t>(r.A)); return;
        case TOp::GoUp: FReply.Status = dvdnav_go_up(nav); return;
        case TOp::ButtonActivate: FReply.Status = dvdnav_button_activate(nav, pci); return;
        case TOp::ButtonSelectAndActivate: FReply.Status = dvdnav_button_select_and_activate(nav, pci, r.A); return;
        case TOp::ButtonSelect:
            FReply.Status = r.A == 0   ? dvdnav_upper_button_select(nav, pci)
                            : r.A == 1 ? dvdnav_lower_button_select(nav, pci)
                            : r.A == 2 ? dvdnav_left_button_select(nav, pci)
                                       : dvdnav_right_button_select(nav, pci);
            return;
        case TOp::MouseSelect: FReply.Status = dvdnav_mouse_select(nav, pci, r.A, r.B); return;
        case TOp::MouseActivate: FReply.Status = dvdnav_mouse_activate(nav, pci, r.A, r.B); return;
        case TOp::Highlight: FReply.Status = dvdnav_get_current_highlight(nav, &FReply.A); return;
        case TOp::TitleInfo: FReply.Status = dvdnav_current_title_info(nav, &FReply.A, &FReply.B); return;
        case TOp::AngleInfo: FReply.Status = dvdnav_get_angle_info(nav, &FReply.A, &FReply.B); return;
        case TOp::CurrentTime: FReply.Wide = static_cast<std::int64_t>(dvdnav_get_current_time(nav)); return;
        case TOp::Domain:
            FReply.A = dvdnav_is_domain_vts(nav) ? 1 : dvdnav_is_domain_vtsm(nav) ? 2 : dvdnav_is_domain_vmgm(nav) ? 3 : 0;
            return;
        case TOp::Restrictions: {
            const user_ops_t ops = dvdnav_get_restrictions(nav);
            static_assert(sizeof ops == sizeof FReply.A);
            std::memcpy(&FReply.A, &ops, sizeof ops);
            return;
        }
        case TOp::Titles: FReply.Status = dvdnav_get_number_of_titles(nav, &FReply.A); return;
        case TOp::Parts: FReply.Status = dvdnav_get_number_of_parts(nav, r.A, &FReply.A); return;
        case TOp::AudioFormat: FReply.A = dvdnav_audio_stream_format(nav, static_cast<uint8_t>(r.A)); return;
        case TOp::AudioLogical: FReply.A = dvdnav_get_audio_logical_stream(nav, static_cast<uint8_t>(r.A)); return;
        case TOp::SpuLogical: FReply.A = dvdnav_get_spu_logical_stream(nav, static_cast<uint8_t>(r.A)); return;
        case TOp::ActiveAudio: FReply.A = dvdnav_get_active_audio_stream(nav); return;
        case TOp::ActiveSpu: FReply.A = dvdnav_get_active_spu_stream(nav); return;
        case TOp::AudioLanguage: FReply.A = dvdnav_audio_stream_to_lang(nav, static_cast<uint8_t>(r.A)); return;
        case TOp::SpuLanguage: FReply.A = dvdnav_spu_stream_to_lang(nav, static_cast<uint8_t>(r.A)); return;
        case TOp::TitleDuration: {
            uint64_t *times = nullptr, duration = 0;
            FReply.A = static_cast<std::int32_t>(dvdnav_describe_title_chapters(nav, r.A, &times, &duration));
            std::free(times);
            FReply.Wide = static_cast<std::int64_t>(duration);
            return;
        }
        case TOp::AudioLanguageSelect:
            FReply.Status = dvdnav_audio_language_select(nav, const_cast<char *>(r.Text));
            return;
        }
    }

    void Open(const char *path, bool null)
    {
        FVolume.reset();
        if (!null && !FilesRegular(QFile::decodeName(path))) {
            FReply.Status = VFW_E_DVD_INVALID_DISC;
            return;
        }
        QString refusal;
        FReply.Status = TDvdVolume::Open(QFile::decodeName(path), null, &FVolume, &refusal);
        if (FAILED(FReply.Status)) {
            const QByteArray words = refusal.toUtf8().left(4000);
            FPayload.insert(FPayload.end(), words.begin(), words.end());
            return;
        }
        TFacts facts;
        ReadFacts(*FVolume, facts);
        const QByteArray opened = QFile::encodeName(FVolume->Path());
        std::memcpy(facts.Path, opened.constData(), std::min<std::size_t>(opened.size(), sizeof facts.Path - 1));
        Attach(facts);
    }

    void NextBlock(dvdnav_t *nav)
    {
        alignas(8) std::uint8_t buffer[DVD_VIDEO_LB_LEN];
        int32_t event = 0, length = 0;
        FReply.Status = dvdnav_get_next_block(nav, buffer, &event, &length);
        FReply.A = event;
        FReply.B = length;
        if (FReply.Status != DVDNAV_STATUS_OK)
            return;
        if (event == DVDNAV_NAV_PACKET) {
            const pci_t *pci = dvdnav_get_current_nav_pci(nav);
            const dsi_t *dsi = dvdnav_get_current_nav_dsi(nav);
            Attach(pci ? *pci : pci_t{});
            Attach(dsi ? *dsi : dsi_t{});
            return;
        }
        const auto *bytes = reinterpret_cast<const char *>(buffer);
        const std::size_t size = event == DVDNAV_BLOCK_OK ? sizeof buffer : std::clamp<std::size_t>(length, 0, sizeof buffer);
        FPayload.insert(FPayload.end(), bytes, bytes + size);
    }

    std::unique_ptr<TDvdVolume> FVolume;
    TReply FReply;
    std::vector<char> FPayload;
};

} // namespace

} // namespace dvd::navigation

// In a sanitizer build the leak check at exit would stop the process's threads by ptrace,
// which the filter refuses; the player's own leak check covers the code both run.
extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }

int main()
{
    if (!dvd::navigation::EnterSandbox())
        return 2;
    // Sandboxed, it cannot remove what it makes; the player removes its TMPDIR.
    dvd::TBackupView::LeaveViewsToTheOwnerOfTmp();
    dvd::navigation::TServer().Run();
    return 0;
}
