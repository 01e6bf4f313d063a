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

    // Menu items the handlers address.
    vcl::TMenuItem *miOptions = nullptr;
    vcl::TMenuItem *miAutoPlay = nullptr;
    vcl::TMenuItem *miVideoFilters = nullptr;
    vcl::TMenuItem *miAudioFilters = nullptr;
    vcl::TMenuItem *miVolumeUp = nullptr;
    vcl::TMenuItem *miVolumeDown = nullptr;
    vcl::TMenuItem *miMute = nullptr;

    void FormCreate(vcl::TObject *Sender);
    void OptionsMenuClick(vcl::TObject *Sender);
    void miVideoClick(vcl::TObject *Sender);
    void miAudioClick(vcl::TObject *Sender);
    void miAutoPlayClick(vcl::TObject *Sender);
    void VolumeClick(vcl::TObject *Sender);
    void MenuExecute(vcl::TObject *Sender);
    void OpenFileExecute(vcl::TObject *Sender);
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

    TSpeedType Speed() const { return FSpeed; }
    bool AutoPlay() const { return FAutoPlay; }
    const QString &DiskIdentity() const { return FDiskID; }
    // The bookmark file of the disc opened last; empty while no disc was opened.
    QString BookmarkFileName() const;
    // Opens a DVD volume as the Open action does once the dialog has given a file (any
    // name of platform/drives/DvdVolumeName.h, file:// URIs too) and starts playing; false
    // once a refusal was shown in a message box.
    bool OpenVolume(const QString &FileName);

private:
    void CreateActions();
    void CreateMainMenu();
    void CreatePopupMenu();
    void FillFilterMenu(vcl::TMenuItem *Menu, vcl::TStringList *Codecs, void (TForm2::*Handler)(vcl::TObject *));
    void ApplyStoredFilter(vcl::TMenuItem *Menu, const QString &Key, vcl::TStringList *Codecs, bool Video);

    TSpeedType FSpeed = 0;
    bool FAutoPlay = false;
    QString FDiskID;
    QString FVolumeName; // as the user named the disc playing
};

extern TForm2 *Form2;
