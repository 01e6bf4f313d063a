// The DVD player's main form: a DVD player control with its timeline and transport bar,
// the main menu, the video area's context menu, the action list with the keyboard
// shortcuts, the open dialog, the settings file with the start-up choices, and the disc
// identification whose DVD ID names each disc's bookmark file.
#pragma once

#include "controls/VxPlayerControls.h"
#include "controls/VxPlayerTimeline.h"
#include "disc/VxDiskID.h"
#include "player/VxDvdPlayerLib.h"
#include "settings/VxIniFileManager.h"

#include "vcl/ActnList.h"
#include "vcl/FileDialog.h"
#include "vcl/Form.h"
#include "vcl/Menus.h"
#include "vcl/StatusBar.h"

#include <QPoint>
#include <QTimer>

#include <memory>

class TForm2 : public vcl::TForm {
public:
    explicit TForm2(vcl::TComponent *AOwner);

    TVxDvdPlayer *DvdPlayer = nullptr;
    TVxPlayerTimeline *PlayerTimeline = nullptr;
    TVxPlayerControls *PlayerControls = nullptr;
    vcl::TStatusBar *StatusBar1 = nullptr;
    TVxIniFileManager *IniFile = nullptr;
    TVxDiskID *DiskID = nullptr;
    vcl::TOpenDialog *OpenDialog = nullptr;
    vcl::TMainMenu *MainMenu = nullptr;
    vcl::TPopupMenu *ScreenPopupMenu = nullptr;
    vcl::TActionList *ActionList = nullptr;

    // Actions, in list order: where two share a shortcut, the earlier one takes the key.
    vcl::TAction *OpenFile = nullptr;
    vcl::TAction *OpenFolder = nullptr;
    vcl::TAction *CloseFile = nullptr;
    vcl::TAction *Exit = nullptr;
    vcl::TAction *Play = nullptr;
    vcl::TAction *Pause = nullptr;
    vcl::TAction *Stop = nullptr;
    vcl::TAction *StepForward = nullptr;
    vcl::TAction *StepBack = nullptr;
    vcl::TAction *NextChapter = nullptr;
    vcl::TAction *PreviousChapter = nullptr;
    vcl::TAction *FastForward = nullptr;
    vcl::TAction *FastRewind = nullptr;
    vcl::TAction *RootMenu = nullptr;
    vcl::TAction *TitleMenu = nullptr;
    vcl::TAction *ChapterMenu = nullptr;
    vcl::TAction *ReturnFromSubMenu = nullptr;
    vcl::TAction *Fullscreen = nullptr;
    vcl::TAction *Stretched = nullptr;
    vcl::TAction *LetterBox = nullptr;
    vcl::TAction *Cropped = nullptr;
    vcl::TAction *SaveBookmark = nullptr;
    vcl::TAction *RestoreBookmark = nullptr;
    vcl::TAction *ArrowUp = nullptr;
    vcl::TAction *ArrowDown = nullptr;
    vcl::TAction *ArrowLeft = nullptr;
    vcl::TAction *ArrowRight = nullptr;
    vcl::TAction *Enter = nullptr;
    vcl::TAction *CycleAudio = nullptr;
    vcl::TAction *CycleSubtitles = nullptr;

    // Menu items the handlers address.
    vcl::TMenuItem *miOptions = nullptr;
    vcl::TMenuItem *miAutoPlay = nullptr;
    vcl::TMenuItem *miVideoFilters = nullptr;
    vcl::TMenuItem *miAudioFilters = nullptr;
    vcl::TMenuItem *miVolumeUp = nullptr;
    vcl::TMenuItem *miVolumeDown = nullptr;
    vcl::TMenuItem *miMute = nullptr;
    vcl::TMenuItem *miRecent = nullptr;
    // The disc's streams, titles and chapters: one submenu each in the Playback menu and in
    // the context menu, filled again whenever the disc's place or streams change.
    struct TDiscMenus {
        vcl::TMenuItem *Audio = nullptr, *Subtitles = nullptr, *Titles = nullptr, *Chapters = nullptr;
    };
    TDiscMenus MainDiscMenus, PopupDiscMenus;

    void FormCreate(vcl::TObject *Sender);
    void OptionsMenuClick(vcl::TObject *Sender);
    void miVideoClick(vcl::TObject *Sender);
    void miAudioClick(vcl::TObject *Sender);
    void miAutoPlayClick(vcl::TObject *Sender);
    void VolumeClick(vcl::TObject *Sender);
    void MenuExecute(vcl::TObject *Sender);
    void OpenFileExecute(vcl::TObject *Sender);
    void OpenFolderExecute(vcl::TObject *Sender);
    void CycleAudioExecute(vcl::TObject *Sender);
    void CycleSubtitlesExecute(vcl::TObject *Sender);
    void CloseFileExecute(vcl::TObject *Sender);
    void ExitExecute(vcl::TObject *Sender);
    void FastForwardExecute(vcl::TObject *Sender);
    void FastRewindExecute(vcl::TObject *Sender);
    void FullscreenExecute(vcl::TObject *Sender);
    void AspectExecute(vcl::TObject *Sender);
    void SaveBookmarkExecute(vcl::TObject *Sender);
    void RestoreBookmarkExecute(vcl::TObject *Sender);
    void DvdPlayerEndFullScreen(vcl::TObject *Sender);
    void DVDPlayerMouseUp(vcl::TObject *Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void DvdPlayerOperationInhibitied(vcl::TObject *Sender);
    void DvdPlayerMenuNotExist(vcl::TObject *Sender);
    // The disc's navigation failed for good (a damaged disc): it is closed and the user told.
    void DvdPlayerDiscDamaged(vcl::TObject *Sender);
    // The disc was removed or can no longer be read: stop, clear the picture, say so.
    void DvdPlayerDiscLost(vcl::TObject *Sender);
    // A disc that plays without a picture (its video cannot be decoded) is stopped and
    // the user told, instead of a black picture with Play pressed.
    void WatchFirstPicture();

    TSpeedType Speed() const { return FSpeed; }
    bool AutoPlay() const { return FAutoPlay; }
    const QString &DiskIdentity() const { return FDiskID; }
    // The bookmark file of the disc opened last; empty while no disc was opened.
    QString BookmarkFileName() const;
    // Opens a DVD volume as the Open action does once the dialog has given a file (any
    // name of platform/drives/DvdVolumeName.h, file:// URIs too) and starts playing; false
    // once a refusal was shown in a message box.
    bool OpenVolume(const QString &FileName);
    // The discs opened last, newest first, as the settings file keeps them.
    QStringList RecentDiscs() const;
    // Chooses an audio stream, a subpicture stream (-1: subtitles off), a title or a
    // chapter of the current title, as the submenus do.
    void ChooseAudio(int Stream);
    void ChooseSubtitles(int Stream);
    void ChooseTitle(int Title);
    void ChooseChapter(int Chapter);
    // Fills the disc submenus and the status bar from where the disc is now.
    void RefreshDiscMenus();
    void RefreshDiscMenusLater();
    void RefreshStatus();

private:
    void CreateDiscMenus(vcl::TMenuItem *Parent, TDiscMenus &Menus);
    void FillDiscMenus(TDiscMenus &Menus);
    void BindDiscEvents();
    void ShowVolumeLevel();
    void RememberDisc(const QString &FileName);
    void FillRecentMenu();
    void OfferResume();
    void CreateActions();
    void CreateMainMenu();
    void CreatePopupMenu();
    void FillFilterMenu(vcl::TMenuItem *Menu, vcl::TStringList *Codecs, void (TForm2::*Handler)(vcl::TObject *));
    void ApplyStoredFilter(vcl::TMenuItem *Menu, const QString &Key, vcl::TStringList *Codecs, bool Video);

    TSpeedType FSpeed = 0;
    bool FAutoPlay = false;
    QString FDiskID;
    QString FVolumeName; // as the user named the disc playing
    std::unique_ptr<QTimer> FVolumeShown; // while it runs the status bar shows the volume
    std::unique_ptr<QTimer> FStatusTick;
    QPoint FHover{-1, -1};
    bool FResumePending = false;
    bool FDiscLost = false; // the disc opened last went away
};

extern TForm2 *Form2;
