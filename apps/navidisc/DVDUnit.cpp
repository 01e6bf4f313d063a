#include "DVDUnit.h"

#include "files/ProgramFolder.h"
#include "vcl/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

using namespace vcl;

TForm2 *Form2 = nullptr;

namespace {

const QString kStartUp = QStringLiteral("StartUp");
const QString kAutoPlay = QStringLiteral("AutoPlay");
const QString kVideoFilterIndex = QStringLiteral("VideoFilterIndex");
const QString kAudioFilterIndex = QStringLiteral("AudioFilterIndex");

// The decoders offered in the filter menus: those that take DVD video, respectively one of
// the DVD audio kinds, from the navigator.
const TTypesArray kVideoTypes = {MEDIATYPE_DVD_ENCRYPTED_PACK, MEDIASUBTYPE_MPEG2_VIDEO};
const TTypesArray kAudioTypes = {MEDIATYPE_DVD_ENCRYPTED_PACK, MEDIASUBTYPE_DOLBY_AC3,
                                 MEDIATYPE_DVD_ENCRYPTED_PACK, MEDIASUBTYPE_MPEG1Audio,
                                 MEDIATYPE_DVD_ENCRYPTED_PACK, MEDIASUBTYPE_MPEG2_AUDIO};

GUID CodecClsid(TStringList *Codecs, int index)
{
    return static_cast<TGuidObject *>(Codecs->Objects(index))->Guid;
}

} // namespace

TForm2::TForm2(TComponent *AOwner) : TForm(AOwner)
{
    TLoadingScope loading(this);
    SetName(QStringLiteral("Form2"));
    SetCaption(QStringLiteral("Form2"));
    SetClientWidth(533);
    SetClientHeight(399);
    // The smallest window is 524 x 431 with its frame as the form was designed: 4-pixel
    // sizing borders, a 19-pixel caption and a 19-pixel menu line. The limits here are the
    // client area's, below the menu, since the window manager draws the frame.
    Constraints()->SetMinWidth(524 - 2 * 4);
    Constraints()->SetMinHeight(431 - 2 * 4 - 19 - 19);
    SetPosition(poScreenCenter);
    Font()->SetName(QStringLiteral("MS Sans Serif"));
    Font()->SetHeight(-11);
    OnCreate = [this](TObject *Sender) { FormCreate(Sender); };

    IniFile = new TVxIniFileManager(this);
    IniFile->SetName(QStringLiteral("IniFile"));
    // The root drive's folder; the file type below puts the file beside the executable.
    IniFile->SetIniFilePath(QStringLiteral("/"));
    IniFile->SetIniFileName(QStringLiteral("UnTitled.ini"));
    IniFile->SetIniFileType(itAppFolderAppName);
    IniFile->SetOpen(true);

    DiskID = new TVxDiskID(this);
    DiskID->SetName(QStringLiteral("DiskID"));
    DiskID->SetDiskType(dtDVD);
    DiskID->SetDvdIDLength(dl24);

    OpenDialog = new TOpenDialog(this);
    OpenDialog->SetName(QStringLiteral("OpenDialog"));
    OpenDialog->SetDefaultExt(QStringLiteral("ifo"));
    // Beyond the information files, a disc image opens as well.
    OpenDialog->SetFilter(QStringLiteral("DVD information|VIDEO_TS.IFO|DVD File information (*.ifo)|*.ifo|"
                                         "DVD image (*.iso)|*.iso"));

    CreateActions();
    CreateMainMenu();
    CreatePopupMenu();
    SetMenu(MainMenu);

    DvdPlayer = new TVxDvdPlayer(this);
    DvdPlayer->SetName(QStringLiteral("DvdPlayer"));
    DvdPlayer->SetParent(this);
    DvdPlayer->SetBounds(10, 2, 512, 307);
    DvdPlayer->SetAnchors({akLeft, akTop, akRight, akBottom});
    DvdPlayer->SetAddToRot(true);
    DvdPlayer->SetFullScreenMode(false);
    DvdPlayer->SetPreventSreenSaver(false);
    DvdPlayer->SetPopupMenu(ScreenPopupMenu);
    DvdPlayer->OnEndFullScreen = [this](TObject *Sender) { DvdPlayerEndFullScreen(Sender); };
    DvdPlayer->OnMouseUp = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        DVDPlayerMouseUp(Sender, Button, Shift, X, Y);
    };
    DvdPlayer->OnOperationInhibitied = [this](TObject *Sender) { DvdPlayerOperationInhibitied(Sender); };
    DvdPlayer->OnMenuNotExist = [this](TObject *Sender) { DvdPlayerMenuNotExist(Sender); };
    DvdPlayer->OnDVDErrorUnexpected = [this](TObject *Sender) { DvdPlayerDiscDamaged(Sender); };
    DvdPlayer->OnDVDDiscEjected = [this](TObject *Sender) { DvdPlayerDiscLost(Sender); };

    PlayerTimeline = new TVxPlayerTimeline(this);
    PlayerTimeline->SetName(QStringLiteral("PlayerTimeline"));
    PlayerTimeline->SetParent(this);
    PlayerTimeline->SetBounds(10, 311, 512, PlayerTimeline->Height());
    PlayerTimeline->SetAnchors({akLeft, akRight, akBottom});
    PlayerTimeline->SetTickSpacing(4);

    PlayerControls = new TVxPlayerControls(this);
    PlayerControls->SetName(QStringLiteral("PlayerControls"));
    PlayerControls->SetParent(this);
    PlayerControls->SetBounds(10, 347, 509, PlayerControls->Height());
    PlayerControls->SetAnchors({akLeft, akRight, akBottom});
    PlayerControls->SetAutoSpace(true);
    TButtonParams *widths = PlayerControls->ButtonWidths();
    for (auto setter : {&TButtonParams::SetGotToStart, &TButtonParams::SetFR, &TButtonParams::SetStepBack,
                        &TButtonParams::SetStop, &TButtonParams::SetStepForward, &TButtonParams::SetFF,
                        &TButtonParams::SetGotToEnd, &TButtonParams::SetMarkIn, &TButtonParams::SetMarkOut,
                        &TButtonParams::SetPlaySelection, &TButtonParams::SetCapture})
        (widths->*setter)(39);
    widths->SetPlay(79);
    PlayerControls->ButtonSpacings()->SetFF(20);
    PlayerControls->SetColor(clBtnFace);
    PlayerControls->SetEnabledButtons({});
    PlayerControls->SetFullStateUpdate(true);
    TButtonSet visible;
    for (int button = btGoToStart; button <= btCapture; ++button)
        if (button != btGoToEnd)
            visible.Include(static_cast<TPLBtnType>(button));
    PlayerControls->SetVisibleButtons(visible);

    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetName(QStringLiteral("StatusBar1"));
    StatusBar1->SetParent(this);
    StatusBar1->SetBounds(0, 380, 533, 19);
    StatusBar1->SetSimplePanel(true);
    BindDiscEvents();
}

void TForm2::FormCreate(TObject *)
{
    DvdPlayer->FullScreenControl()->SetPopupMenu(ScreenPopupMenu);
    DvdPlayer->FullScreenControl()->OnMouseUp = DvdPlayer->OnMouseUp;
    DvdPlayer->FullScreenControl()->OnMouseMove = DvdPlayer->OnMouseMove;
    DvdPlayer->FullScreenControl()->OnDblClick = DvdPlayer->OnDblClick;
    FillRecentMenu();
    OptionsMenuClick(miOptions);
    FAutoPlay = IniFile->BooleanValue(kStartUp, kAutoPlay);
    miAutoPlay->SetChecked(FAutoPlay);
    PlayerTimeline->SetPlayerLib(DvdPlayer);
    PlayerControls->SetPlayerLib(DvdPlayer);
    // A settings file refused unread (a pipe, one over 16 MiB) is left alone: the program
    // runs on defaults and says why.
    if (!IniFile->Open() && !IniFile->LastError().isEmpty())
        ShowMessage(IniFile->LastError());
    else if (IniFile->IntegerValue(kStartUp, kAudioFilterIndex) == 0 || IniFile->IntegerValue(kStartUp, kVideoFilterIndex) == 0)
        ShowMessage(QStringLiteral("Set your filters identities in ") + QStringLiteral("\n\r") +
                    QStringLiteral("Settings|Video/Audio Filters"));
}

void TForm2::FillFilterMenu(TMenuItem *Menu, TStringList *Codecs, void (TForm2::*Handler)(TObject *))
{
    // Items are added once per run; later openings only read the lists again.
    if (Menu->Count() > 1 || Codecs->Count() == 0)
        return;
    for (int i = 0; i < Codecs->Count(); ++i) {
        auto *item = new TMenuItem(this);
        item->SetCaption(Codecs->Strings(i));
        item->SetAutoCheck(true);
        item->SetRadioItem(true);
        item->OnClick = [this, Handler](TObject *Sender) { (this->*Handler)(Sender); };
        Menu->Add(item);
    }
}

void TForm2::ApplyStoredFilter(TMenuItem *Menu, const QString &Key, TStringList *Codecs, bool Video)
{
    const int i = IniFile->IntegerValue(kStartUp, Key);
    if (i < 0 || i >= Menu->Count()) {
        Menu->Items(0)->SetChecked(true);
        IniFile->SetIntegerValue(kStartUp, Key, 0);
        return;
    }
    Menu->Items(i)->SetChecked(true);
    // An index beyond the list just read (decoders removed since) falls back to the default.
    const GUID decoder = i < 1 || i - 1 >= Codecs->Count() ? GUID_NULL : CodecClsid(Codecs, i - 1);
    if (Video)
        DvdPlayer->SetVideoDecoder(decoder);
    else
        DvdPlayer->SetAudioDecoder(decoder);
}

void TForm2::OptionsMenuClick(TObject *)
{
    TStringList *video = DvdPlayer->GetVideoCodecs(kVideoTypes, 1);
    FillFilterMenu(miVideoFilters, video, &TForm2::miVideoClick);
    TStringList *audio = DvdPlayer->GetAudioCodecs(kAudioTypes, 3);
    FillFilterMenu(miAudioFilters, audio, &TForm2::miAudioClick);
    ApplyStoredFilter(miVideoFilters, kVideoFilterIndex, video, true);
    ApplyStoredFilter(miAudioFilters, kAudioFilterIndex, audio, false);
}

void TForm2::miVideoClick(TObject *Sender)
{
    const int i = miVideoFilters->IndexOf(static_cast<TMenuItem *>(Sender));
    TStringList *codecs = DvdPlayer->VideoCodecs();
    DvdPlayer->SetVideoDecoder(i <= 0 || i - 1 >= codecs->Count() ? GUID_NULL : CodecClsid(codecs, i - 1));
    IniFile->SetIntegerValue(kStartUp, kVideoFilterIndex, i);
}

void TForm2::miAudioClick(TObject *Sender)
{
    const int i = miAudioFilters->IndexOf(static_cast<TMenuItem *>(Sender));
    TStringList *codecs = DvdPlayer->AudioCodecs();
    DvdPlayer->SetAudioDecoder(i <= 0 || i - 1 >= codecs->Count() ? GUID_NULL : CodecClsid(codecs, i - 1));
    IniFile->SetIntegerValue(kStartUp, kAudioFilterIndex, i);
}

void TForm2::miAutoPlayClick(TObject *)
{
    FAutoPlay = miAutoPlay->Checked();
    IniFile->SetBooleanValue(kStartUp, kAutoPlay, FAutoPlay);
}

void TForm2::VolumeClick(TObject *Sender)
{
    if (Sender == miVolumeUp)
        DvdPlayer->SetVolume(vlUp);
    else if (Sender == miVolumeDown)
        DvdPlayer->SetVolume(vlDown);
    else if (Sender == miMute)
        DvdPlayer->SetVolume(vlMute);
    ShowVolumeLevel();
}

void TForm2::MenuExecute(TObject *Sender)
{
    TMenuActions action = macNone;
    if (Sender == ArrowUp)
        action = macUp;
    else if (Sender == ArrowDown)
        action = macDown;
    else if (Sender == ArrowLeft)
        action = macLeft;
    else if (Sender == ArrowRight)
        action = macRight;
    else if (Sender == Enter)
        action = macEnter;
    DvdPlayer->MenuAction(action);
}

void TForm2::OpenFileExecute(TObject *)
{
    if (OpenDialog->Execute() && QFileInfo::exists(OpenDialog->FileName()))
        OpenVolume(OpenDialog->FileName());
}

bool TForm2::OpenVolume(const QString &FileName)
{
    QString text;
    FDiscLost = false;
    const bool opened = DvdPlayer->PlayDVD(FileName, text) && text.isEmpty();
    if (!opened) {
        // The bookmark commands must not act on the disc opened before this one.
        FDiskID.clear();
        RefreshDiscMenus();
        RefreshStatus();
        // Refusals the player gives no text for still tell the user what failed.
        ShowMessage(text.isEmpty() ? QStringLiteral("%1 could not be opened as a DVD.").arg(FileName) : text);
        return false;
    }
    FDiskID = DiskID->GetVolumeDvdID(FileName);
    FVolumeName = FileName;
    RememberDisc(FileName);
    FResumePending = true; // asked once the disc shows its first menu or title
    DvdPlayer->Play();
    WatchFirstPicture();
    return true;
}

void TForm2::CloseFileExecute(TObject *)
{
    DvdPlayer->CloseDvd();
    RefreshDiscMenus();
    RefreshStatus();
}

void TForm2::ExitExecute(TObject *)
{
    Close();
}

void TForm2::FastForwardExecute(TObject *)
{
    if (FSpeed < 0)
        FSpeed = 1;
    else if (FSpeed < 4)
        ++FSpeed;
    DvdPlayer->FastPlay(FSpeed);
}

void TForm2::FastRewindExecute(TObject *)
{
    if (FSpeed > 0)
        FSpeed = -1;
    else if (FSpeed >= -3)
        --FSpeed;
    DvdPlayer->FastPlay(FSpeed);
}

void TForm2::FullscreenExecute(TObject *)
{
    DvdPlayer->SetFullScreenMode(Fullscreen->Checked());
}

void TForm2::AspectExecute(TObject *)
{
    // The aspect actions only change their check marks; the picture stays letterboxed.
}

QString TForm2::BookmarkFileName() const
{
    if (FDiskID.isEmpty())
        return {};
    return QDir(files::ProgramFolder()).filePath(FDiskID + QStringLiteral(".bmk"));
}

void TForm2::SaveBookmarkExecute(TObject *)
{
    if (FDiskID.isEmpty()) {
        MessageBeep(MB_OK);
        return;
    }
    DvdPlayer->SaveBookmark(BookmarkFileName());
}

void TForm2::RestoreBookmarkExecute(TObject *)
{
    if (FDiskID.isEmpty()) {
        MessageBeep(MB_OK);
        return;
    }
    // A missing or damaged bookmark gives false, which changes nothing here.
    DvdPlayer->RestoreBookmark(BookmarkFileName());
}

void TForm2::DvdPlayerEndFullScreen(TObject *)
{
    Fullscreen->SetChecked(false);
}

void TForm2::DVDPlayerMouseUp(TObject *, TMouseButton, TShiftState, int X, int Y)
{
    DvdPlayer->ActivateAtPosition(X, Y);
}

void TForm2::DvdPlayerOperationInhibitied(TObject *)
{
    MessageBeep(MB_OK);
}

void TForm2::DvdPlayerMenuNotExist(TObject *)
{
    MessageBeep(MB_OK);
}

void TForm2::DvdPlayerDiscDamaged(TObject *)
{
    // A disc already reported as removed stays where it stopped, for its bookmark.
    if (FDiscLost)
        return;
    // Closed after the event's handling, so the next disc opens on a fresh graph state.
    QTimer::singleShot(0, Handle(), [this] {
        const QString name = FVolumeName;
        DvdPlayer->CloseDvd();
        FDiskID.clear();
        FVolumeName.clear();
        ShowMessage(QStringLiteral("%1 could not be played: the disc is damaged").arg(name));
    });
}
