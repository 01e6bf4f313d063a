// IDvdInfo2 of the navigator, saved states, and the reads of libdvdnav's state that the
// navigator's thread and the commands share.
#include "DvdNavigator.h"
#include "DvdTypes.h"

#include "dshow/VideoInterfaces.h"

#include <algorithm>
#include <cstdlib>

namespace dvd {

DVD_DOMAIN TDvdNavigator::ReadDomain()
{
    dvdnav_t *nav = FVolume->Nav();
    if (FStopped)
        return DVD_DOMAIN_Stop;
    if (dvdnav_is_domain_vts(nav))
        return DVD_DOMAIN_Title;
    if (dvdnav_is_domain_vtsm(nav))
        return DVD_DOMAIN_VideoTitleSetMenu;
    if (dvdnav_is_domain_vmgm(nav))
        return DVD_DOMAIN_VideoManagerMenu;
    return DVD_DOMAIN_FirstPlay;
}

ULONG TDvdNavigator::ReadUops()
{
    if (!FVolume || FStopped)
        return 0;
    return UopBits(dvdnav_get_restrictions(FVolume->Nav()));
}

bool TDvdNavigator::IsPal(int titleSet)
{
    ifo_handle_t *ifo = titleSet >= 1 ? FVolume->TitleSet(titleSet) : nullptr;
    if (ifo && ifo->vtsi_mat)
        return ifo->vtsi_mat->vts_video_attr.video_format == 1;
    ifo_handle_t *vmg = FVolume->Vmg();
    if (vmg->tt_srpt && vmg->tt_srpt->nr_of_srpts >= 1 && titleSet < 1)
        return IsPal(vmg->tt_srpt->title[0].title_set_nr);
    return vmg->vmgi_mat->vmgm_video_attr.video_format == 1;
}

bool TDvdNavigator::IsWide(int titleSet)
{
    constexpr unsigned kWide = 3; // the display aspect code of 16:9 pictures
    ifo_handle_t *ifo = titleSet >= 1 ? FVolume->TitleSet(titleSet) : nullptr;
    if (ifo && ifo->vtsi_mat)
        return ifo->vtsi_mat->vts_video_attr.display_aspect_ratio == kWide;
    return FVolume->Vmg()->vmgi_mat->vmgm_video_attr.display_aspect_ratio == kWide;
}

POINT TDvdNavigator::PicturePoint(POINT window)
{
    // The video renderer knows where it paints the picture; without one the window shows
    // the picture at its own size.
    FILTER_INFO info{};
    if (FAILED(QueryFilterInfo(&info)) || !info.pGraph)
        return window;
    ComPtr<IFilterGraph> graph;
    graph.Attach(info.pGraph);
    ComPtr<IEnumFilters> filters;
    if (FAILED(graph->EnumFilters(&filters)))
        return window;
    ComPtr<IBaseFilter> filter;
    while (filters->Next(1, &filter, nullptr) == S_OK) {
        ComPtr<IVideoPointMap> map;
        LONG x = 0, y = 0;
        if (SUCCEEDED(filter->QueryInterface(IID_PPV_ARGS(&map)))) {
            const HRESULT hr = map->OwnerToVideo(window.x, window.y, &x, &y);
            if (hr == S_OK)
                return POINT{x, y};
            if (hr == S_FALSE)
                return POINT{-1, -1}; // outside the picture: over no button
        }
        filter = nullptr;
    }
    return window;
}

HRESULT TDvdNavigator::GetCurrentDomain(DVD_DOMAIN *domain)
{
    if (!domain)
        return E_POINTER;
    TLockGuard lock(FNavLock);
    if (!FVolume)
        return VFW_E_DVD_INVALIDDOMAIN;
    *domain = FDomain;
    return S_OK;
}

HRESULT TDvdNavigator::GetCurrentLocation(DVD_PLAYBACK_LOCATION2 *location)
{
    if (!location)
        return E_POINTER;
    TLockGuard lock(FNavLock);
    if (!FVolume || FDomain != DVD_DOMAIN_Title)
        return VFW_E_DVD_INVALIDDOMAIN;
    const bool pal = FTimeIsPal;
    const std::int64_t shown = FShownTitleTime;
    location->TitleNum = static_cast<ULONG>(FTitle);
    // What is on screen, not what is being read ahead.
    const int chapter = FShownChapter;
    location->ChapterNum = static_cast<ULONG>(shown >= 0 && chapter > 0 ? chapter : FChapter);
    location->TimeCode = ToHmsf(std::max<std::int64_t>(0, shown), pal);
    location->TimeCodeFlags = pal ? DVD_TC_FLAG_25fps : DVD_TC_FLAG_30fps;
    return S_OK;
}

HRESULT TDvdNavigator::GetCurrentButton(ULONG *buttonsAvailable, ULONG *currentButton)
{
    if (!buttonsAvailable || !currentButton)
        return E_POINTER;
    TLockGuard lock(FNavLock);
    if (!FVolume)
        return VFW_E_DVD_INVALIDDOMAIN;
    *buttonsAvailable = FButtons;
    *currentButton = FButtons ? FButton : 0;
    return S_OK;
}

HRESULT TDvdNavigator::GetTotalTitleTime(DVD_HMSF_TIMECODE *total, ULONG *timeCodeFlags)
{
    if (!total)
        return E_POINTER;
    TLockGuard lock(FNavLock);
    if (!FVolume || FDomain != DVD_DOMAIN_Title)
        return VFW_E_DVD_INVALIDDOMAIN;
    uint64_t *times = nullptr, duration = 0;
    const uint32_t chapters = dvdnav_describe_title_chapters(FVolume->Nav(), FTitle, &times, &duration);
    std::free(times);
    if (chapters == 0)
        return E_FAIL;
    const bool pal = FTimeIsPal;
    *total = ToHmsf(static_cast<std::int64_t>(duration), pal);
    if (timeCodeFlags)
        *timeCodeFlags = pal ? DVD_TC_FLAG_25fps : DVD_TC_FLAG_30fps;
    return S_OK;
}

HRESULT TDvdNavigator::GetCurrentUOPS(ULONG *uops)
{
    if (!uops)
        return E_POINTER;
    TLockGuard lock(FNavLock);
    if (!FVolume)
        return VFW_E_DVD_INVALIDDOMAIN;
    *uops = ReadUops();
    return S_OK;
}

HRESULT TDvdNavigator::GetState(IDvdState **state)
{
    if (!state)
        return E_POINTER;
    *state = nullptr;
    TLockGuard lock(FNavLock);
    if (!FVolume)
        return VFW_E_DVD_INVALIDDOMAIN;
    if (FDomain != DVD_DOMAIN_Title && FDomain != DVD_DOMAIN_VideoManagerMenu && FDomain != DVD_DOMAIN_VideoTitleSetMenu)
        return VFW_E_DVD_INVALIDDOMAIN;
    TDvdStateData data;
    data.DiscId = FVolume->DiscId();
    data.Domain = FDomain;
    data.Title = FTitle;
    data.Chapter = FChapter;
    const std::int64_t shown = FShownTitleTime;
    data.Time = FDomain == DVD_DOMAIN_Title ? std::max<std::int64_t>(0, shown) : 0;
    data.Audio = FAudioChoice.value_or(-1);
    data.Subpicture = FSpuChoice.value_or(-1);
    data.SubpictureShown = FSpuShown ? (*FSpuShown ? 1 : 0) : -1;
    *state = MakeComObject<TDvdState>(data).Detach();
    return S_OK;
}

HRESULT TDvdNavigator::ApplyState(const TDvdStateData &state, bool &moves)
{
    if (state.DiscId != FVolume->DiscId())
        return VFW_E_DVD_STATE_WRONG_DISC;
    dvdnav_t *nav = FVolume->Nav();
    Restart();
    if (state.Domain == DVD_DOMAIN_Title) {
        int32_t titles = 0;
        dvdnav_get_number_of_titles(nav, &titles);
        if (state.Title < 1 || state.Title > titles)
            return VFW_E_DVD_STATE_CORRUPT;
        // libdvdnav keeps no state of its own to restore: find the title and time again.
        if (dvdnav_part_play(nav, state.Title, std::max(1, state.Chapter)) != DVDNAV_STATUS_OK)
            return VFW_E_DVD_STATE_CORRUPT;
        dvdnav_time_search(nav, static_cast<uint64_t>(state.Time));
    } else if (state.Domain == DVD_DOMAIN_VideoManagerMenu || state.Domain == DVD_DOMAIN_VideoTitleSetMenu) {
        const dvdlib::DVDMenuID_t menu = state.Domain == DVD_DOMAIN_VideoManagerMenu ? dvdlib::DVD_MENU_Title : dvdlib::DVD_MENU_Root;
        if (dvdnav_menu_call(nav, menu) != DVDNAV_STATUS_OK)
            return VFW_E_DVD_STATE_CORRUPT;
    } else {
        return VFW_E_DVD_STATE_CORRUPT;
    }
    if (state.Audio >= 0) {
        FAudioChoice = state.Audio;
        FAudioPhysical = std::max<int>(0, dvdnav_get_audio_logical_stream(nav, static_cast<uint8_t>(state.Audio & 7)));
    }
    if (state.Subpicture >= 0) {
        FSpuChoice = state.Subpicture;
        FSpuPhysical = std::max<int>(0, dvdnav_get_spu_logical_stream(nav, static_cast<uint8_t>(state.Subpicture & 31))) & 0x1F;
    }
    if (state.SubpictureShown >= 0)
        FSpuShown = state.SubpictureShown != 0;
    moves = true;
    return S_OK;
}

HRESULT TDvdNavigator::GetAudioLanguage(ULONG stream, LCID *language)
{
    if (!language)
        return E_POINTER;
    TLockGuard lock(FNavLock);
    if (!FVolume || stream > 7)
        return E_INVALIDARG;
    *language = LcidOfLanguage(dvdnav_audio_stream_to_lang(FVolume->Nav(), static_cast<uint8_t>(stream)));
    return S_OK;
}

HRESULT TDvdNavigator::GetSubpictureLanguage(ULONG stream, LCID *language)
{
    if (!language)
        return E_POINTER;
    TLockGuard lock(FNavLock);
    if (!FVolume || stream > 31)
        return E_INVALIDARG;
    *language = LcidOfLanguage(dvdnav_spu_stream_to_lang(FVolume->Nav(), static_cast<uint8_t>(stream)));
    return S_OK;
}

HRESULT TDvdNavigator::GetCurrentAudio(ULONG *streamsAvailable, ULONG *currentStream)
{
    if (!streamsAvailable || !currentStream)
        return E_POINTER;
    TLockGuard lock(FNavLock);
    if (!FVolume)
        return VFW_E_DVD_INVALIDDOMAIN;
    ULONG count = 0;
    for (uint8_t i = 0; i < 8; ++i)
        if (dvdnav_get_audio_logical_stream(FVolume->Nav(), i) >= 0)
            ++count;
    *streamsAvailable = count;
    const int active = FAudioChoice.value_or(dvdnav_get_active_audio_stream(FVolume->Nav()));
    *currentStream = static_cast<ULONG>(std::max(0, active));
    return S_OK;
}

HRESULT TDvdNavigator::GetCurrentSubpicture(ULONG *streamsAvailable, ULONG *currentStream, BOOL *isDisabled)
{
    if (!streamsAvailable || !currentStream || !isDisabled)
        return E_POINTER;
    TLockGuard lock(FNavLock);
    if (!FVolume)
        return VFW_E_DVD_INVALIDDOMAIN;
    ULONG count = 0;
    for (uint8_t i = 0; i < 32; ++i)
        if (dvdnav_get_spu_logical_stream(FVolume->Nav(), i) >= 0)
            ++count;
    *streamsAvailable = count;
    const int active = FSpuChoice.value_or(dvdnav_get_active_spu_stream(FVolume->Nav()) & 0x1F);
    *currentStream = static_cast<ULONG>(std::max(0, active));
    *isDisabled = FSpuShown.value_or(FSpuDiscShown) ? FALSE : TRUE;
    return S_OK;
}

HRESULT TDvdNavigator::GetDVDVolumeInfo(ULONG *volumes, ULONG *volume, DVD_DISC_SIDE *side, ULONG *titles)
{
    TLockGuard lock(FNavLock);
    if (!FVolume)
        return VFW_E_DVD_INVALIDDOMAIN;
    const vmgi_mat_t *mat = FVolume->Vmg()->vmgi_mat;
    if (volumes)
        *volumes = std::max<ULONG>(1, mat->vmg_nr_of_volumes);
    if (volume)
        *volume = std::max<ULONG>(1, mat->vmg_this_volume_nr);
    if (side)
        *side = mat->disc_side == 2 ? DVD_SIDE_B : DVD_SIDE_A;
    if (titles)
        *titles = FVolume->Vmg()->tt_srpt->nr_of_srpts;
    return S_OK;
}

HRESULT TDvdNavigator::GetNumberOfChapters(ULONG title, ULONG *chapters)
{
    if (!chapters)
        return E_POINTER;
    TLockGuard lock(FNavLock);
    if (!FVolume)
        return VFW_E_DVD_INVALIDDOMAIN;
    const tt_srpt_t *titles = FVolume->Vmg()->tt_srpt;
    if (title < 1 || title > titles->nr_of_srpts)
        return E_INVALIDARG;
    *chapters = titles->title[title - 1].nr_of_ptts;
    return S_OK;
}

HRESULT TDvdNavigator::GetTitleDuration(ULONG title, DVD_HMSF_TIMECODE *total, ULONG *timeCodeFlags)
{
    if (!total)
        return E_POINTER;
    std::lock_guard lock(FNavLock);
    if (!FVolume)
        return VFW_E_DVD_INVALIDDOMAIN;
    const tt_srpt_t *titles = FVolume->Vmg()->tt_srpt;
    if (title < 1 || title > titles->nr_of_srpts)
        return E_INVALIDARG;
    uint64_t *times = nullptr, duration = 0;
    const uint32_t chapters = dvdnav_describe_title_chapters(FVolume->Nav(), static_cast<int32_t>(title), &times, &duration);
    std::free(times);
    if (chapters == 0)
        return E_FAIL;
    const bool pal = IsPal(titles->title[title - 1].title_set_nr);
    *total = ToHmsf(static_cast<std::int64_t>(duration), pal);
    if (timeCodeFlags)
        *timeCodeFlags = pal ? DVD_TC_FLAG_25fps : DVD_TC_FLAG_30fps;
    return S_OK;
}

HRESULT TDvdNavigator::GetDVDDirectory(LPWSTR path, ULONG maxSize, ULONG *actualSize)
{
    TLockGuard lock(FNavLock);
    if (!FVolume)
        return VFW_E_DVD_INVALIDDOMAIN;
    const std::u16string text = FVolume->Path().toStdU16String();
    if (actualSize)
        *actualSize = static_cast<ULONG>(text.size() + 1);
    if (!path)
        return maxSize == 0 ? S_OK : E_POINTER;
    if (maxSize < text.size() + 1)
        return MakeHResult(0x8007007A); // the buffer is too small
    std::copy(text.begin(), text.end(), path);
    path[text.size()] = 0;
    return S_OK;
}

} // namespace dvd
