// The form's commands: the action list with its shortcuts, the main menu and the video
// area's context menu, whose items show the actions.
#include "DVDUnit.h"

using namespace vcl;

namespace {

using THandler = void (TForm2::*)(TObject *);

TMenuItem *AddItem(TComponent *owner, TMenuItem *parent, const QString &caption)
{
    auto *item = new TMenuItem(owner);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
}

TMenuItem *AddItem(TComponent *owner, TMenuItem *parent, TAction *action, const QString &ownShortCut = {})
{
    auto *item = new TMenuItem(owner);
    item->SetAction(action);
    if (!ownShortCut.isEmpty())
        item->SetShortCut(TextToShortCut(ownShortCut));
    parent->Add(item);
    return item;
}

void AddLine(TComponent *owner, TMenuItem *parent)
{
    AddItem(owner, parent, QStringLiteral("-"));
}

} // namespace

void TForm2::CreateActions()
{
    ActionList = new TActionList(this);
    ActionList->SetName(QStringLiteral("ActionList"));
    auto add = [this](const char *name, const char *caption, const char *category, const char *shortCut,
                      TNotifyEvent handler) {
        auto *action = new TAction(this);
        action->SetName(QString::fromLatin1(name));
        action->SetCaption(QString::fromLatin1(caption));
        action->SetCategory(QString::fromLatin1(category));
        action->SetShortCut(TextToShortCut(QString::fromLatin1(shortCut)));
        action->OnExecute = std::move(handler);
        action->SetActionList(ActionList);
        return action;
    };
    auto form = [this](THandler handler) -> TNotifyEvent {
        return [this, handler](TObject *Sender) { (this->*handler)(Sender); };
    };
    auto player = [this](void (TVxDvdPlayer::*command)()) -> TNotifyEvent {
        return [this, command](TObject *) { (DvdPlayer->*command)(); };
    };

    OpenFile = add("OpenFile", "Open", "File", "Ctrl+O", form(&TForm2::OpenFileExecute));
    OpenFolder = add("OpenFolder", "Open Folder", "File", "Ctrl+Shift+O", form(&TForm2::OpenFolderExecute));
    CloseFile = add("CloseFile", "Close", "File", "Ctrl+C", form(&TForm2::CloseFileExecute));
    Exit = add("Exit", "Exit", "File", "Ctrl+E", form(&TForm2::ExitExecute));
    Play = add("Play", "Play", "Playback", "Ctrl+P", player(&TVxDvdPlayer::Play));
    Pause = add("Pause", "Pause", "Playback", "Ctrl+A", player(&TVxDvdPlayer::Pause));
    Stop = add("Stop", "Stop", "Playback", "Ctrl+S", player(&TVxDvdPlayer::Stop));
    StepForward = add("StepForward", "Step Forward", "Playback", "Ctrl+F", player(&TVxDvdPlayer::StepForward));
    StepBack = add("StepBack", "Step Back", "Playback", "Ctrl+B", player(&TVxDvdPlayer::StepBack));
    NextChapter = add("NextChapter", "Next Chapter", "Playback", "Ctrl+Alt+N", player(&TVxDvdPlayer::NextChapter));
    PreviousChapter = add("PreviousChapter", "Previous Chapter", "Playback", "Ctrl+P", player(&TVxDvdPlayer::PreviousChapter));
    FastForward = add("FastForward", "Fast Forward", "Playback", "Ctrl+F", form(&TForm2::FastForwardExecute));
    FastRewind = add("FastRewind", "Fast Rewind", "Playback", "Ctrl+R", form(&TForm2::FastRewindExecute));
    RootMenu = add("RootMenu", "Main Menu", "Playback", "Ctrl+M", player(&TVxDvdPlayer::RootMenu));
    TitleMenu = add("TitleMenu", "Title Menu", "Playback", "Ctrl+T", player(&TVxDvdPlayer::TitleMenu));
    ChapterMenu = add("ChapterMenu", "Chapter Menu", "Playback", "", player(&TVxDvdPlayer::ChapterMenu));
    ReturnFromSubMenu = add("ReturnFromSubMenu", "Return From Sub Menu", "Playback", "", player(&TVxDvdPlayer::ReturnFromSubMenu));
    Fullscreen = add("Fullscreen", "Fullscreen", "Options", "Ctrl+F", form(&TForm2::FullscreenExecute));
    Fullscreen->SetAutoCheck(true);
    Stretched = add("Stretched", "Stretched", "Options", "", form(&TForm2::AspectExecute));
    LetterBox = add("LetterBox", "Letterbox", "Options", "", form(&TForm2::AspectExecute));
    Cropped = add("Cropped", "Cropped", "Options", "", form(&TForm2::AspectExecute));
    int tag = 0;
    for (TAction *aspect : {Stretched, LetterBox, Cropped}) {
        aspect->SetAutoCheck(true);
        aspect->SetGroupIndex(1);
        aspect->SetTag(tag++);
    }
    LetterBox->SetChecked(true);
    SaveBookmark = add("SaveBookmark", "Save Bookmark", "Options", "", form(&TForm2::SaveBookmarkExecute));
    RestoreBookmark = add("RestoreBookmark", "Restore Bookmark", "Options", "", form(&TForm2::RestoreBookmarkExecute));
    ArrowUp = add("ArrowUp", "ArrowUp", "MenuActions", "", form(&TForm2::MenuExecute));
    ArrowDown = add("ArrowDown", "ArrowDown", "MenuActions", "", form(&TForm2::MenuExecute));
    ArrowLeft = add("ArrowLeft", "ArrowLeft", "MenuActions", "", form(&TForm2::MenuExecute));
    ArrowRight = add("ArrowRight", "ArrowRight", "MenuActions", "", form(&TForm2::MenuExecute));
    Enter = add("Enter", "Enter", "MenuActions", "", form(&TForm2::MenuExecute));
    ArrowUp->SetSecondaryShortCuts({TextToShortCut(QStringLiteral("Up"))});
    ArrowDown->SetSecondaryShortCuts({TextToShortCut(QStringLiteral("Down"))});
    ArrowLeft->SetSecondaryShortCuts({TextToShortCut(QStringLiteral("Left"))});
    ArrowRight->SetSecondaryShortCuts({TextToShortCut(QStringLiteral("Right"))});
    Enter->SetSecondaryShortCuts({TextToShortCut(QStringLiteral("Enter"))});
    // Keys no other action uses.
    CycleAudio = add("CycleAudio", "Next Audio Language", "Playback", "Ctrl+Shift+A", form(&TForm2::CycleAudioExecute));
    CycleSubtitles =
        add("CycleSubtitles", "Next Subtitles", "Playback", "Ctrl+Shift+S", form(&TForm2::CycleSubtitlesExecute));
}

void TForm2::CreateMainMenu()
{
    MainMenu = new TMainMenu(this);
    MainMenu->SetName(QStringLiteral("MainMenu"));
    TMenuItem *root = MainMenu->Items();

    TMenuItem *file = AddItem(this, root, QStringLiteral("&File"));
    AddItem(this, file, OpenFile);
    AddItem(this, file, OpenFolder);
    miRecent = AddItem(this, file, QStringLiteral("Recent Discs"));
    for (TAction *action : {CloseFile, Exit})
        AddItem(this, file, action);

    TMenuItem *playback = AddItem(this, root, QStringLiteral("&Playback"));
    for (TAction *action : {Play, Pause, Stop, StepForward, StepBack})
        AddItem(this, playback, action);
    AddLine(this, playback);
    auto volumeItem = [&](const char *caption, const char *shortCut) {
        TMenuItem *item = AddItem(this, playback, QString::fromLatin1(caption));
        item->SetShortCut(TextToShortCut(QString::fromLatin1(shortCut)));
        item->OnClick = [this](TObject *Sender) { VolumeClick(Sender); };
        return item;
    };
    miVolumeUp = volumeItem("Volume Up", "F10");
    miVolumeDown = volumeItem("Volume Down", "F9");
    miMute = volumeItem("Mute", "F8");
    AddLine(this, playback);
    TMenuItem *goTo = AddItem(this, playback, QStringLiteral("Go To"));
    AddItem(this, goTo, NextChapter);
    AddItem(this, goTo, PreviousChapter, QStringLiteral("Ctrl+Alt+P"));
    TMenuItem *playSpeed = AddItem(this, playback, QStringLiteral("Play Speed"));
    AddItem(this, playSpeed, FastForward, QStringLiteral("Ctrl+Alt+F"));
    AddItem(this, playSpeed, FastRewind, QStringLiteral("Ctrl+Alt+R"));
    AddLine(this, playback);
    AddItem(this, playback, RootMenu);
    AddItem(this, playback, TitleMenu);
    AddLine(this, playback);
    CreateDiscMenus(playback, MainDiscMenus);
    AddItem(this, playback, CycleAudio);
    AddItem(this, playback, CycleSubtitles);

    miOptions = AddItem(this, root, QStringLiteral("&Options"));
    miOptions->OnClick = [this](TObject *Sender) { OptionsMenuClick(Sender); };
    AddItem(this, miOptions, Fullscreen, QStringLiteral("F1"));
    AddItem(this, miOptions, QStringLiteral("Color Controls"))->SetEnabled(false);
    TMenuItem *aspect = AddItem(this, miOptions, QStringLiteral("AspectRatio"));
    for (TAction *action : {Stretched, LetterBox, Cropped}) {
        TMenuItem *item = AddItem(this, aspect, action);
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
    }
    miAutoPlay = AddItem(this, miOptions, QStringLiteral("Auto Play"));
    miAutoPlay->SetAutoCheck(true);
    miAutoPlay->OnClick = [this](TObject *Sender) { miAutoPlayClick(Sender); };
    AddLine(this, miOptions);
    TMenuItem *bookmarks = AddItem(this, miOptions, QStringLiteral("Bookmarks"));
    AddItem(this, bookmarks, SaveBookmark);
    AddItem(this, bookmarks, RestoreBookmark);
    AddLine(this, miOptions);
    auto filterMenu = [&](const char *caption, THandler handler) {
        TMenuItem *menu = AddItem(this, miOptions, QString::fromLatin1(caption));
        TMenuItem *standard = AddItem(this, menu, QStringLiteral("Default"));
        standard->SetAutoCheck(true);
        standard->SetRadioItem(true);
        standard->SetChecked(true);
        standard->OnClick = [this, handler](TObject *Sender) { (this->*handler)(Sender); };
        return menu;
    };
    miVideoFilters = filterMenu("Video Filters", &TForm2::miVideoClick);
    miAudioFilters = filterMenu("Audio Filters", &TForm2::miAudioClick);
}

void TForm2::CreatePopupMenu()
{
    ScreenPopupMenu = new TPopupMenu(this);
    ScreenPopupMenu->SetName(QStringLiteral("ScreenPopupMenu"));
    TMenuItem *root = ScreenPopupMenu->Items();
    for (TAction *action : {OpenFile, CloseFile, Exit})
        AddItem(this, root, action);
    AddLine(this, root);
    AddItem(this, root, Play);
    AddItem(this, root, Pause);
    AddItem(this, root, Stop);
    AddItem(this, root, StepForward);
    AddItem(this, root, FastForward, QStringLiteral("Ctrl+Alt+F"));
    AddItem(this, root, StepBack);
    AddItem(this, root, FastRewind, QStringLiteral("Ctrl+Alt+R"));
    AddLine(this, root);
    AddItem(this, root, NextChapter);
    AddItem(this, root, PreviousChapter, QStringLiteral("Ctrl+Alt+P"));
    for (TAction *action : {RootMenu, TitleMenu, ChapterMenu, ReturnFromSubMenu, SaveBookmark, RestoreBookmark})
        AddItem(this, root, action);
    AddLine(this, root);
    CreateDiscMenus(root, PopupDiscMenus);
    AddLine(this, root);
    AddItem(this, root, Fullscreen, QStringLiteral("F1"));
    AddLine(this, root);
    for (TAction *action : {Stretched, LetterBox, Cropped}) {
        TMenuItem *item = AddItem(this, root, action);
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
    }
}
