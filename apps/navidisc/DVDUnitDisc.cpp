// What the form shows and offers of the disc beyond the transport: the audio, subtitle,
// title and chapter submenus, the status bar, the menu buttons under the mouse, the recent
// discs and the offer to resume at the disc's bookmark.
#include "DVDUnit.h"

#include "vcl/Dialogs.h"
#include "vcl/FolderDialog.h"
#include "vcl/LanguageNames.h"

#include <QFileInfo>

using namespace vcl;

namespace {

const QString kRecentDiscs = QStringLiteral("RecentDiscs");
constexpr int kRecentCount = 10;
constexpr int kVolumeShownMs = 2000;
constexpr int kStatusTickMs = 250;

QString Clock(const DVD_HMSF_TIMECODE &t)
{
    return QStringLiteral("%1:%2:%3").arg(t.bHours).arg(t.bMinutes, 2, 10, QLatin1Char('0')).arg(t.bSeconds, 2, 10, QLatin1Char('0'));
}

QString StreamName(LCID lcid, int stream)
{
    const QString name = lcid ? EnglishLanguageName(lcid) : QString();
    return name.isEmpty() ? QStringLiteral("Stream %1").arg(stream + 1) : name;
}

TMenuItem *AddChoice(TComponent *owner, TMenuItem *menu, const QString &caption, bool checked, TNotifyEvent click)
{
    auto *item = new TMenuItem(owner);
    item->SetCaption(caption);
    item->SetRadioItem(true);
    item->SetChecked(checked);
    item->OnClick = std::move(click);
    menu->Add(item);
    return item;
}

} // namespace

void TForm2::CreateDiscMenus(TMenuItem *Parent, TDiscMenus &Menus)
{
    auto submenu = [&](const char *caption) {
        auto *item = new TMenuItem(this);
        item->SetCaption(QString::fromLatin1(caption));
        // Filled again as it opens, so it always shows the disc as it is.
        item->OnClick = [this](TObject *) { RefreshDiscMenus(); }; // frees only the items below it
        Parent->Add(item);
        return item;
    };
    Menus.Audio = submenu("Audio");
    Menus.Subtitles = submenu("Subtitles");
    Menus.Titles = submenu("Title");
    Menus.Chapters = submenu("Chapter");
}

void TForm2::FillDiscMenus(TDiscMenus &Menus)
{
    for (TMenuItem *menu : {Menus.Audio, Menus.Subtitles, Menus.Titles, Menus.Chapters})
        menu->Clear();
    const ComPtr<IDvdInfo2> info = DvdPlayer->IsOpen() ? DvdPlayer->DvdInfo2() : ComPtr<IDvdInfo2>();
    if (!info)
        return;
    DVD_DOMAIN domain = DVD_DOMAIN_Stop;
    info->GetCurrentDomain(&domain);
    ULONG streams = 0, current = 0;
    BOOL disabled = TRUE;
    if (domain == DVD_DOMAIN_Title && SUCCEEDED(info->GetCurrentAudio(&streams, &current)))
        for (ULONG i = 0; i < streams; ++i) {
            LCID lcid = 0;
            info->GetAudioLanguage(i, &lcid);
            AddChoice(this, Menus.Audio, StreamName(lcid, static_cast<int>(i)), i == current,
                      [this, i](TObject *) { ChooseAudio(static_cast<int>(i)); });
        }
    if (domain == DVD_DOMAIN_Title && SUCCEEDED(info->GetCurrentSubpicture(&streams, &current, &disabled))) {
        AddChoice(this, Menus.Subtitles, QStringLiteral("Subtitles off"), disabled || streams == 0,
                  [this](TObject *) { ChooseSubtitles(-1); });
        for (ULONG i = 0; i < streams; ++i) {
            LCID lcid = 0;
            info->GetSubpictureLanguage(i, &lcid);
            AddChoice(this, Menus.Subtitles, StreamName(lcid, static_cast<int>(i)), !disabled && i == current,
                      [this, i](TObject *) { ChooseSubtitles(static_cast<int>(i)); });
        }
    }
    DVD_PLAYBACK_LOCATION2 where{};
    const bool inTitle = domain == DVD_DOMAIN_Title && SUCCEEDED(info->GetCurrentLocation(&where));
    ULONG titles = 0;
    ComPtr<IDvdTitleInfo> lengths;
    info.As(&lengths);
    if (SUCCEEDED(info->GetDVDVolumeInfo(nullptr, nullptr, nullptr, &titles)))
        for (ULONG t = 1; t <= titles; ++t) {
            DVD_HMSF_TIMECODE length{};
            QString caption = QStringLiteral("Title %1").arg(t);
            if (lengths && SUCCEEDED(lengths->GetTitleDuration(t, &length, nullptr)))
                caption += QStringLiteral(" (%1)").arg(Clock(length));
            AddChoice(this, Menus.Titles, caption, inTitle && where.TitleNum == t,
                      [this, t](TObject *) { ChooseTitle(static_cast<int>(t)); });
        }
    ULONG chapters = 0;
    if (inTitle && SUCCEEDED(info->GetNumberOfChapters(where.TitleNum, &chapters)))
        for (ULONG c = 1; c <= chapters; ++c)
            AddChoice(this, Menus.Chapters, QStringLiteral("Chapter %1").arg(c), where.ChapterNum == c,
                      [this, c](TObject *) { ChooseChapter(static_cast<int>(c)); });
}

void TForm2::RefreshDiscMenus()
{
    FillDiscMenus(MainDiscMenus);
    FillDiscMenus(PopupDiscMenus);
}

void TForm2::RefreshDiscMenusLater()
{
    // The item being clicked is among those the refresh frees: it runs once the click is over.
    QMetaObject::invokeMethod(FVolumeShown.get(), [this] { RefreshDiscMenus(); }, Qt::QueuedConnection);
}

namespace {

ComPtr<IDvdControl2> ControlOf(TVxDvdPlayer *Player)
{
    ComPtr<IDvdControl2> control;
    if (const ComPtr<IDvdInfo2> info = Player->DvdInfo2())
        info.As(&control);
    return control;
}

void Wait(HRESULT hr, IDvdCmd *command)
{
    if (hr == S_OK && command)
        command->WaitForEnd();
}

} // namespace

void TForm2::ChooseAudio(int Stream)
{
    const ComPtr<IDvdControl2> control = ControlOf(DvdPlayer);
    if (!control || Stream < 0)
        return;
    ComPtr<IDvdCmd> command;
    Wait(control->SelectAudioStream(static_cast<ULONG>(Stream), DVD_CMD_FLAG_None, &command), command.Get());
    RefreshDiscMenusLater();
}

void TForm2::ChooseSubtitles(int Stream)
{
    const ComPtr<IDvdControl2> control = ControlOf(DvdPlayer);
    if (!control)
        return;
    ComPtr<IDvdCmd> command;
    if (Stream >= 0) {
        Wait(control->SelectSubpictureStream(static_cast<ULONG>(Stream), DVD_CMD_FLAG_None, &command), command.Get());
        command.Reset();
    }
    Wait(control->SetSubpictureState(Stream >= 0 ? TRUE : FALSE, DVD_CMD_FLAG_None, &command), command.Get());
    RefreshDiscMenusLater();
}

void TForm2::ChooseTitle(int Title)
{
    const ComPtr<IDvdControl2> control = ControlOf(DvdPlayer);
    if (!control || Title < 1)
        return;
    ComPtr<IDvdCmd> command;
    Wait(control->PlayTitle(static_cast<ULONG>(Title), DVD_CMD_FLAG_Flush, &command), command.Get());
    DvdPlayer->Play();
}

void TForm2::ChooseChapter(int Chapter)
{
    const ComPtr<IDvdControl2> control = ControlOf(DvdPlayer);
    DVD_PLAYBACK_LOCATION2 where{};
    if (!control || Chapter < 1 || FAILED(DvdPlayer->DvdInfo2()->GetCurrentLocation(&where)))
        return;
    ComPtr<IDvdCmd> command;
    Wait(control->PlayChapterInTitle(where.TitleNum, static_cast<ULONG>(Chapter), DVD_CMD_FLAG_Flush, &command),
         command.Get());
    DvdPlayer->Play();
}

void TForm2::CycleAudioExecute(TObject *)
{
    ULONG streams = 0, current = 0;
    const ComPtr<IDvdInfo2> info = DvdPlayer->DvdInfo2();
    if (info && SUCCEEDED(info->GetCurrentAudio(&streams, &current)) && streams > 1)
        ChooseAudio(static_cast<int>((current + 1) % streams));
}

void TForm2::CycleSubtitlesExecute(TObject *)
{
    // Off, then each stream in turn, then off again.
    ULONG streams = 0, current = 0;
    BOOL disabled = TRUE;
    const ComPtr<IDvdInfo2> info = DvdPlayer->DvdInfo2();
    if (!info || FAILED(info->GetCurrentSubpicture(&streams, &current, &disabled)) || streams == 0)
        return;
    ChooseSubtitles(disabled ? 0 : current + 1 < streams ? static_cast<int>(current + 1) : -1);
}

void TForm2::RefreshStatus()
{
    if (FVolumeShown->isActive())
        return;
    QString text;
    const ComPtr<IDvdInfo2> info = DvdPlayer->IsOpen() ? DvdPlayer->DvdInfo2() : ComPtr<IDvdInfo2>();
    DVD_DOMAIN domain = DVD_DOMAIN_Stop;
    if (info && SUCCEEDED(info->GetCurrentDomain(&domain))) {
        DVD_PLAYBACK_LOCATION2 where{};
        DVD_HMSF_TIMECODE total{};
        switch (domain) {
        case DVD_DOMAIN_Title:
            if (SUCCEEDED(info->GetCurrentLocation(&where))) {
                text = QStringLiteral("Title %1, chapter %2   %3").arg(where.TitleNum).arg(where.ChapterNum).arg(Clock(where.TimeCode));
                if (SUCCEEDED(info->GetTotalTitleTime(&total, nullptr)))
                    text += QStringLiteral(" / ") + Clock(total);
            }
            break;
        case DVD_DOMAIN_VideoManagerMenu: text = QStringLiteral("Title menu"); break;
        case DVD_DOMAIN_VideoTitleSetMenu:
            text = DvdPlayer->PlayerState() == psChapterMenu ? QStringLiteral("Chapter menu") : QStringLiteral("Root menu");
            break;
        case DVD_DOMAIN_FirstPlay: text = QStringLiteral("Starting the disc"); break;
        case DVD_DOMAIN_Stop: break;
        }
    }
    StatusBar1->SetSimpleText(text);
}

void TForm2::ShowVolumeLevel()
{
    const QString level = DvdPlayer->Muted() || DvdPlayer->Volume() <= -10000
                              ? QStringLiteral("Volume: muted")
                              : QStringLiteral("Volume: %1 dB").arg(DvdPlayer->Volume() / 100.0, 0, 'f', 1);
    StatusBar1->SetSimpleText(level);
    FVolumeShown->start(kVolumeShownMs);
}

void TForm2::BindDiscEvents()
{
    FVolumeShown = std::make_unique<QTimer>();
    FVolumeShown->setSingleShot(true);
    QObject::connect(FVolumeShown.get(), &QTimer::timeout, [this] { RefreshStatus(); });
    // The time moves on between the disc's events: the bar reads the place a few times a second.
    FStatusTick = std::make_unique<QTimer>();
    QObject::connect(FStatusTick.get(), &QTimer::timeout, [this] { RefreshStatus(); });
    FStatusTick->start(kStatusTickMs);
    auto changed = [this](TObject *) {
        RefreshDiscMenusLater();
        RefreshStatus();
    };
    // About once a second while a title plays.
    DvdPlayer->OnDVDCurrentHMSFTime = [this](TObject *, DVD_HMSF_TIMECODE, DVD_TIMECODE) { RefreshStatus(); };
    DvdPlayer->OnDVDTitleChange = [changed](TObject *Sender, int) { changed(Sender); };
    DvdPlayer->OnDVDChapterStart = [changed](TObject *Sender, int) { changed(Sender); };
    DvdPlayer->OnDVDAudioStreamChange = [changed](TObject *Sender, int, int, const QString &) { changed(Sender); };
    DvdPlayer->OnDVDSubpictureStreamChange = [changed](TObject *Sender, int, int, const QString &) { changed(Sender); };
    for (TNotifyEvent *domain : {&DvdPlayer->OnDVDDomainFirstPlay, &DvdPlayer->OnDVDDomainVideoManagerMenu,
                                 &DvdPlayer->OnDVDDomainVideoTitleSetMenu, &DvdPlayer->OnDVDDomainTitle,
                                 &DvdPlayer->OnDVDDomainStop})
        *domain = [this, changed](TObject *Sender) {
            changed(Sender);
            // The disc's first-play commands have run: a place restored now stays.
            DVD_DOMAIN now = DVD_DOMAIN_Stop;
            if (FResumePending && SUCCEEDED(DvdPlayer->DvdInfo2()->GetCurrentDomain(&now)) && now != DVD_DOMAIN_FirstPlay &&
                now != DVD_DOMAIN_Stop) {
                FResumePending = false;
                QMetaObject::invokeMethod(FVolumeShown.get(), [this] { OfferResume(); }, Qt::QueuedConnection);
            }
        };
    DvdPlayer->OnStateChange = [this](TObject *, TPlayerState) { RefreshStatus(); };
    // The mouse over a menu button selects it, as a remote's arrows would.
    DvdPlayer->OnMouseMove = [this](TObject *, TShiftState, int X, int Y) {
        DVD_DOMAIN domain = DVD_DOMAIN_Stop;
        const ComPtr<IDvdInfo2> info = DvdPlayer->DvdInfo2();
        if (QPoint(X, Y) == FHover || !info || FAILED(info->GetCurrentDomain(&domain)) ||
            (domain != DVD_DOMAIN_VideoManagerMenu && domain != DVD_DOMAIN_VideoTitleSetMenu))
            return;
        FHover = QPoint(X, Y);
        DvdPlayer->SelectAtPosition(X, Y);
    };
    DvdPlayer->OnDblClick = [this](TObject *) { Fullscreen->Execute(); };
}

// Recent discs and resuming -------------------------------------------------------

QStringList TForm2::RecentDiscs() const
{
    QStringList discs;
    for (int i = 1; i <= kRecentCount; ++i) {
        const QString disc = IniFile->StringValue(kRecentDiscs, QStringLiteral("Disc%1").arg(i));
        if (!disc.isEmpty())
            discs << disc;
    }
    return discs;
}

void TForm2::RememberDisc(const QString &FileName)
{
    QStringList discs = RecentDiscs();
    // A path is kept whole; a drive name or an address as it was given.
    const QString path = QFileInfo::exists(FileName) ? QFileInfo(FileName).absoluteFilePath() : FileName;
    discs.removeAll(path);
    discs.prepend(path);
    for (int i = 1; i <= kRecentCount; ++i) {
        const QString key = QStringLiteral("Disc%1").arg(i);
        if (i <= discs.size())
            IniFile->SetStringValue(kRecentDiscs, key, discs.at(i - 1));
        else
            IniFile->DeleteKey(kRecentDiscs, key);
    }
    FillRecentMenu();
}

void TForm2::FillRecentMenu()
{
    miRecent->Clear();
    for (const QString &disc : RecentDiscs()) {
        auto *item = new TMenuItem(this);
        // The menu shows the path as it is: an ampersand is no accelerator here.
        item->SetCaption(QString(disc).replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->OnClick = [this, disc](TObject *) { OpenVolume(disc); };
        miRecent->Add(item);
    }
    miRecent->SetEnabled(miRecent->Count() > 0);
}

void TForm2::OpenFolderExecute(TObject *)
{
    QString folder;
    if (SelectDirectory(QStringLiteral("Open a DVD folder"), QString(), folder) && !folder.isEmpty())
        OpenVolume(folder);
}

void TForm2::OfferResume()
{
    if (FDiskID.isEmpty() || !DvdPlayer->IsOpen() || !QFileInfo::exists(BookmarkFileName()))
        return;
    const int choice = ChooseButton({QStringLiteral("navidisc"), QStringLiteral("Resume this disc at its bookmark?"), mtConfirmation},
                                    {QStringLiteral("Resume"), QStringLiteral("Start over")});
    if (choice == 0)
        DvdPlayer->RestoreBookmark(BookmarkFileName());
}
