// IDvdInfo2 of the navigator, saved states, and the reads of libdvdnav's state that the
// navigator's thread and the commands share.
#include "DvdNavigator.h"
#include "DvdTypes.h"

#include "dshow/VideoInterfaces.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace dvd {

DVD_DOMAIN TDvdNavigator::ReadDomain()
{
    if (FStopped)
        return DVD_DOMAIN_Stop;
    switch (FVolume->Value(TOp::Domain, 0, 0)) {
    case 1: return DVD_DOMAIN_Title;
    case 2: return DVD_DOMAIN_VideoTitleSetMenu;
    case 3: return DVD_DOMAIN_VideoManagerMenu;
    default: return DVD_DOMAIN_FirstPlay;
    }
}

ULONG TDvdNavigator::ReadUops()
{
    if (!FVolume || FStopped)
        return 0;
    const std::optional<navigation::TReply> reply = FVolume->Call(TOp::Restrictions);
    if (!reply)
        return 0;
    user_ops_t ops{};
    static_assert(sizeof ops == sizeof reply->A);
    std::memcpy(&ops, &reply->A, sizeof ops);
    return UopBits(ops);
}

bool TDvdNavigator::IsPal(int titleSet)
{
    const navigation::TFacts &facts = FVolume->Facts();
    return facts.Pal[titleSet >= 1 && titleSet <= facts.TitleSets ? titleSet : 0];
}

bool TDvdNavigator::IsWide(int titleSet)
{
    const navigation::TFacts &facts = FVolume->Facts();
    return facts.Wide[titleSet >= 1 && titleSet <= facts.TitleSets ? titleSet : 0];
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
    const std::optional<navigation::TReply> reply = FVolume->Call(TOp::TitleDuration, FTitle);
    if (!reply || reply->A == 0)
        return E_FAIL;
    const std::int64_t duration = reply->Wide;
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
    // A disc that went away, or stopped on a read error, keeps the place it stopped at, so
    // that place can still be saved.
    const std::optional<TDvdStateData> place = FDomain == DVD_DOMAIN_Stop ? FLostPlace : CurrentPlace();
    if (!place)
        return VFW_E_DVD_INVALIDDOMAIN;
    *state = MakeComObject<TDvdState>(*place).Detach();
    return S_OK;
}

std::optional<TDvdStateData> TDvdNavigator::CurrentPlace()
{
    if (FDomain != DVD_DOMAIN_Title && FDomain != DVD_DOMAIN_VideoManagerMenu && FDomain != DVD_DOMAIN_VideoTitleSetMenu)
        return std::nullopt;
    TDvdStateData data;
    data.DiscId = FVolume->Facts().DiscId;
    data.Domain = FDomain;
    data.Title = FTitle;
    data.Chapter = FChapter;
    const std::int64_t shown = FShownTitleTime;
    data.Time = FDomain == DVD_DOMAIN_Title ? std::max<std::int64_t>(0, shown) : 0;
    data.Audio = FAudioChoice.value_or(-1);
    data.Subpicture = FSpuChoice.value_or(-1);
    data.SubpictureShown = FSpuShown ? (*FSpuShown ? 1 : 0) : -1;
    return data;
}

HRESULT TDvdNavigator::ApplyState(const TDvdStateData &state, bool &moves)
{
    if (state.DiscId != FVolume->Facts().DiscId)
        return VFW_E_DVD_STATE_WRONG_DISC;
    Restart();
    if (state.Domain == DVD_DOMAIN_Title) {
        const int32_t titles = FVolume->Value(TOp::Titles, 0, 0);
        if (state.Title < 1 || state.Title > titles)
            return VFW_E_DVD_STATE_CORRUPT;
        // libdvdnav keeps no state of its own to restore: find the title and time again.
        if (!FVolume->Ok(TOp::PartPlay, state.Title, std::max(1, state.Chapter)))
            return VFW_E_DVD_STATE_CORRUPT;
        FVolume->Ok(TOp::TimeSearch, 0, 0, state.Time);
    } else if (state.Domain == DVD_DOMAIN_VideoManagerMenu || state.Domain == DVD_DOMAIN_VideoTitleSetMenu) {
        const dvdlib::DVDMenuID_t menu = state.Domain == DVD_DOMAIN_VideoManagerMenu ? dvdlib::DVD_MENU_Title : dvdlib::DVD_MENU_Root;
        if (!FVolume->Ok(TOp::MenuCall, menu))
            return VFW_E_DVD_STATE_CORRUPT;
    } else {
        return VFW_E_DVD_STATE_CORRUPT;
    }
    if (state.Audio >= 0) {
        FAudioChoice = state.Audio;
        FAudioPhysical = std::max<int>(0, FVolume->Value(TOp::AudioLogical, state.Audio & 7));
    }
    if (state.Subpicture >= 0) {
        FSpuChoice = state.Subpicture;
        FSpuPhysical = std::max<int>(0, FVolume->Value(TOp::SpuLogical, state.Subpicture & 31)) & 0x1F;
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
    *language = LcidOfLanguage(static_cast<uint16_t>(FVolume->Value(TOp::AudioLanguage, static_cast<std::int32_t>(stream), 0xFFFF)));
    return S_OK;
}

HRESULT TDvdNavigator::GetSubpictureLanguage(ULONG stream, LCID *language)
{
    if (!language)
        return E_POINTER;
    TLockGuard lock(FNavLock);
    if (!FVolume || stream > 31)
        return E_INVALIDARG;
    *language = LcidOfLanguage(static_cast<uint16_t>(FVolume->Value(TOp::SpuLanguage, static_cast<std::int32_t>(stream), 0xFFFF)));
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
        if (FVolume->Value(TOp::AudioLogical, i) >= 0)
            ++count;
    *streamsAvailable = count;
    const int active = FAudioChoice.value_or(FVolume->Value(TOp::ActiveAudio, 0, 0));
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
        if (FVolume->Value(TOp::SpuLogical, i) >= 0)
            ++count;
    *streamsAvailable = count;
    const int active = FSpuChoice.value_or(FVolume->Value(TOp::ActiveSpu, 0, 0) & 0x1F);
    *currentStream = static_cast<ULONG>(std::max(0, active));
    *isDisabled = FSpuShown.value_or(FSpuDiscShown) ? FALSE : TRUE;
    return S_OK;
}

HRESULT TDvdNavigator::GetDVDVolumeInfo(ULONG *volumes, ULONG *volume, DVD_DISC_SIDE *side, ULONG *titles)
{
    TLockGuard lock(FNavLock);
    if (!FVolume)
        return VFW_E_DVD_INVALIDDOMAIN;
    const navigation::TFacts &facts = FVolume->Facts();
    if (volumes)
        *volumes = static_cast<ULONG>(facts.Volumes);
    if (volume)
        *volume = static_cast<ULONG>(facts.ThisVolume);
    if (side)
        *side = facts.Side == 2 ? DVD_SIDE_B : DVD_SIDE_A;
    if (titles)
        *titles = static_cast<ULONG>(facts.Titles);
    return S_OK;
}

HRESULT TDvdNavigator::GetNumberOfChapters(ULONG title, ULONG *chapters)
{
    if (!chapters)
        return E_POINTER;
    TLockGuard lock(FNavLock);
    if (!FVolume)
        return VFW_E_DVD_INVALIDDOMAIN;
    const navigation::TFacts &facts = FVolume->Facts();
    if (title < 1 || title > static_cast<ULONG>(facts.Titles))
        return E_INVALIDARG;
    *chapters = facts.Chapters[title];
    return S_OK;
}

HRESULT TDvdNavigator::GetTitleDuration(ULONG title, DVD_HMSF_TIMECODE *total, ULONG *timeCodeFlags)
{
    if (!total)
        return E_POINTER;
    TLockGuard lock(FNavLock);
    if (!FVolume)
        return VFW_E_DVD_INVALIDDOMAIN;
    const navigation::TFacts &facts = FVolume->Facts();
    if (title < 1 || title > static_cast<ULONG>(facts.Titles))
        return E_INVALIDARG;
    const std::optional<navigation::TReply> reply = FVolume->Call(TOp::TitleDuration, static_cast<std::int32_t>(title));
    if (!reply || reply->A == 0)
        return E_FAIL;
    const bool pal = IsPal(facts.TitleSetOf[title]);
    *total = ToHmsf(reply->Wide, pal);
    if (timeCodeFlags)
        *timeCodeFlags = pal ? DVD_TC_FLAG_25fps : DVD_TC_FLAG_30fps;
    return S_OK;
}

namespace {

// Copies `text` with its terminator into a caller's buffer of `maxSize` characters.
HRESULT CopyText(const QString &text, LPWSTR buffer, ULONG maxSize, ULONG *actualSize)
{
    const std::u16string chars = text.toStdU16String();
    if (actualSize)
        *actualSize = static_cast<ULONG>(chars.size() + 1);
    if (!buffer)
        return maxSize == 0 ? S_OK : E_POINTER;
    if (maxSize < chars.size() + 1)
        return MakeHResult(0x8007007A); // the buffer is too small
    std::copy(chars.begin(), chars.end(), buffer);
    buffer[chars.size()] = 0;
    return S_OK;
}

} // namespace

HRESULT TDvdNavigator::GetDVDDirectory(LPWSTR path, ULONG maxSize, ULONG *actualSize)
{
    TLockGuard lock(FNavLock);
    if (!FVolume)
        return VFW_E_DVD_INVALIDDOMAIN;
    return CopyText(FVolume->Path(), path, maxSize, actualSize);
}

HRESULT TDvdNavigator::GetRefusalText(LPWSTR text, ULONG maxSize, ULONG *actualSize)
{
    TLockGuard lock(FNavLock);
    return CopyText(FRefusal, text, maxSize, actualSize);
}

} // namespace dvd
