#include "NavigationCheck.h"

#include "VolumeCheck.h"

#include <functional>

namespace dvd {

namespace {

// Titles of a title set and the chapters of each, from its chapter table; empty when none.
std::vector<int> ChaptersOfTitles(ifo_handle_t *vts)
{
    std::vector<int> chapters;
    if (vts && vts->vts_ptt_srpt)
        for (int i = 0; i < vts->vts_ptt_srpt->nr_of_srpts; ++i)
            chapters.push_back(vts->vts_ptt_srpt->title[i].nr_of_ptts);
    return chapters;
}

void ForEachPgc(const pgcit_t *pgcit, const std::function<void(const pgc_t *)> &visit)
{
    if (!pgcit)
        return;
    for (int i = 0; i < pgcit->nr_of_pgci_srp; ++i)
        if (pgcit->pgci_srp[i].pgc)
            visit(pgcit->pgci_srp[i].pgc);
}

void ForEachMenuPgc(const pgci_ut_t *table, const std::function<void(const pgc_t *)> &visit)
{
    if (!table)
        return;
    for (int l = 0; l < table->nr_of_lus; ++l)
        ForEachPgc(table->lu[l].pgcit, visit);
}

class TChecker {
public:
    explicit TChecker(TDvdVolume &volume) : FVolume(volume)
    {
        const vmgi_mat_t *mat = volume.Vmg()->vmgi_mat;
        FTitleSets = mat->vmg_nr_of_title_sets;
        FTitles = volume.Vmg()->tt_srpt->nr_of_srpts;
        for (int n = 1; n <= FTitleSets; ++n)
            FChapters.push_back(ChaptersOfTitles(volume.TitleSet(n)));
    }

    // The information file the first fault was found in.
    QString Where() const { return InfoFileName(FFile); }

    bool Run()
    {
        const tt_srpt_t *titles = FVolume.Vmg()->tt_srpt;
        for (int i = 0; i < FTitles && FOk; ++i) {
            const title_info_t &t = titles->title[i];
            FOk = t.title_set_nr >= 1 && t.title_set_nr <= FTitleSets && ValidVtsTitle(t.title_set_nr, t.vts_ttn, 0);
        }
        const auto vmgPgc = [this](const pgc_t *pgc) { CheckPgc(pgc, 0); };
        if (FVolume.Vmg()->first_play_pgc)
            vmgPgc(FVolume.Vmg()->first_play_pgc);
        ForEachMenuPgc(FVolume.Vmg()->pgci_ut, vmgPgc);
        for (int n = 1; n <= FTitleSets && FOk; ++n) {
            FFile = n;
            ifo_handle_t *vts = FVolume.TitleSet(n);
            if (!vts)
                return false;
            const auto vtsPgc = [this, n](const pgc_t *pgc) { CheckPgc(pgc, n); };
            ForEachPgc(vts->vts_pgcit, vtsPgc);
            ForEachMenuPgc(vts->pgci_ut, vtsPgc);
        }
        return FOk;
    }

private:
    // Title `ttn` of title set `vts` exists (and its chapter `ptt`, unless 0).
    bool ValidVtsTitle(int vts, int ttn, int ptt) const
    {
        if (vts < 1 || vts > FTitleSets)
            return false;
        const std::vector<int> &chapters = FChapters[static_cast<std::size_t>(vts - 1)];
        return ttn >= 1 && ttn <= static_cast<int>(chapters.size()) &&
               ptt <= chapters[static_cast<std::size_t>(ttn - 1)];
    }

    void CheckPgc(const pgc_t *pgc, int vts)
    {
        const pgc_command_tbl_t *table = pgc->command_tbl;
        if (!table || !FOk)
            return;
        for (const auto &[commands, count] : {std::pair{table->pre_cmds, table->nr_of_pre},
                                              std::pair{table->post_cmds, table->nr_of_post},
                                              std::pair{table->cell_cmds, table->nr_of_cell}})
            for (int i = 0; commands && i < count && FOk; ++i)
                FOk = JumpValid(commands[i].bytes, vts);
    }

    // The jumps of the command set (type 1 with the jump bit): their targets must exist.
    bool JumpValid(const uint8_t *b, int vts) const
    {
        if ((b[0] >> 5) != 1 || !(b[0] & 0x10))
            return true;
        const int title = b[5] & 0x7F;
        switch (b[1] & 0x0F) {
        case 2: // to a title of the disc
            return title >= 1 && title <= FTitles;
        case 3: // to a title of this title set
            return vts == 0 || ValidVtsTitle(vts, title, 0);
        case 5: // to a chapter of a title of this title set
            return vts == 0 || ValidVtsTitle(vts, title, ((b[2] & 0x03) << 8) | b[3]);
        case 6:
            // To a title set's menu: that title set and its title must exist.
            return ((b[5] >> 6) & 3) != 2 || ValidVtsTitle(b[4], b[3], 0);
        default:
            return true;
        }
    }

    TDvdVolume &FVolume;
    int FTitleSets = 0, FTitles = 0;
    std::vector<std::vector<int>> FChapters; // per title set, chapters per title
    bool FOk = true;
    int FFile = 0; // 0: the video manager's, n: title set n's
};

} // namespace

bool NavigationConsistent(TDvdVolume &volume, QString *where)
{
    *where = InfoFileName(0);
    if (!volume.Vmg() || !volume.Vmg()->vmgi_mat || !volume.Vmg()->tt_srpt)
        return false;
    TChecker checker(volume);
    const bool ok = checker.Run();
    *where = checker.Where();
    return ok;
}

} // namespace dvd
