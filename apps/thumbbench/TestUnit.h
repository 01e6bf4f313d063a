// The bench form: a recording catalogue page that stores and reads back positions, notes,
// pictures and view counts and lists one folder of the catalogue in twelve slots, and a
// thumbnail page; both pages lie on a tab-less page control over a stretched background.
#pragma once

#include "catalogue/RecordDatabase.h"
#include "panels/VxRecThumbPanels.h"
#include "panels/VxTransPageControl.h"
#include "keyframes/VxFolderKeyframePuller.h"

#include "vcl/Button.h"
#include "vcl/CheckBox.h"
#include "vcl/ComboBox.h"
#include "vcl/Edit.h"
#include "vcl/Form.h"
#include "vcl/Image.h"
#include "vcl/Label.h"
#include "vcl/RadioGroup.h"

#include <array>

class TTestForm : public vcl::TForm {
public:
    explicit TTestForm(vcl::TComponent *AOwner);

    vcl::TImage *Image20 = nullptr;
    TVxTransPageControl *TransPC = nullptr;
    TTransTabSheet *TransTabSheet2 = nullptr;
    TTransTabSheet *TransTabSheet1 = nullptr;
    vcl::TRadioGroup *RadioGroup1 = nullptr;
    TVxRecordDatabase *RecDB = nullptr;

    // Catalogue page.
    vcl::TComboBox *cbFilename = nullptr;
    vcl::TEdit *edtNotes = nullptr;
    vcl::TEdit *edtPosition = nullptr;
    vcl::TEdit *edtViewCount = nullptr;
    vcl::TCheckBox *cbIncViewCount = nullptr;
    vcl::TEdit *edtEnumCount = nullptr;
    vcl::TImage *Image = nullptr;
    vcl::TButton *btnSet = nullptr;
    vcl::TButton *btnGetPos = nullptr;
    vcl::TButton *btnGetNotes = nullptr;
    vcl::TButton *btnLoadPicture = nullptr;
    vcl::TButton *btnEnum = nullptr;
    std::array<vcl::TImage *, 12> SlotImages{};
    std::array<vcl::TEdit *, 24> SlotEdits{};

    // Thumbnail page.
    TVxRecThumbPanel *VxRecThumbPanel1 = nullptr;
    vcl::TButton *Button1 = nullptr;
    TVxFolderKeyframePuller *VxFolderKeyframePuller1 = nullptr;
    // Beyond the bare page: choose a folder of recordings, pull its thumbnails, stop.
    vcl::TButton *btnChooseFolder = nullptr;
    vcl::TButton *btnStopPulling = nullptr;
    vcl::TLabel *lblFolder = nullptr;
    vcl::TLabel *lblProgress = nullptr;

    void FormCreate(vcl::TObject *Sender);
    void FormShow(vcl::TObject *Sender);
    void RadioGroup1Click(vcl::TObject *Sender);
    void btnSetClick(vcl::TObject *Sender);
    void btnGetPosClick(vcl::TObject *Sender);
    void btnGetNotesClick(vcl::TObject *Sender);
    void btnLoadPictureClick(vcl::TObject *Sender);
    void btnEnumClick(vcl::TObject *Sender);
    void Button1Click(vcl::TObject *Sender);
    void btnChooseFolderClick(vcl::TObject *Sender);
    void btnStopPullingClick(vcl::TObject *Sender);

    // Shows the media files of Folder on the thumbnail panel and starts pulling their
    // thumbnails; the folder offered first is the working folder's "recordings".
    void ShowFolder(const QString &Folder);
    const QString &ShownFolder() const { return FShownFolder; }
    // Files whose pull has ended (with or without a picture) and files found.
    int FilesDone() const { return FFilesDone; }
    int FilesFound() const { return VxRecThumbPanel1->FileList()->Count(); }
    bool Pulling() const { return VxFolderKeyframePuller1->Active(); }

    // Shows a failed action: the error colour, and the caption naming the action, since
    // the page's background picture covers the form's colour. A call with false (each
    // button does so first) clears both.
    void DoError(bool IsError, const QString &Action = QString());
    void GetEdits(vcl::TEdit *&TitleEdit, vcl::TEdit *&NotesEdit, vcl::TImage *&Picture, int Index) const;
    void ClearControls();

private:
    void CreateFrame();
    void CreateCatalogueControls(vcl::TWinControl *page);
    void CreateSlots(vcl::TWinControl *page);
    void CreateThumbnailControls(vcl::TWinControl *page);
    void PullFrom(int FirstIndex);
    void KeyFrameExtracted(vcl::TBitmap *&Bitmap, std::uint32_t Index, const QString &Filename);
    void PullCompleted();
    void ThumbnailExecuted(const QString &Filename);
    void ShowProgress();

    QString FShownFolder;
    int FPullStart = 0;    // index in the folder's list of the puller's first file
    int FLastPulled = -1;  // index in the folder's list of the last file that gave a frame
    int FFilesDone = 0;
    bool FStopRequested = false;
};

// The media files of Folder, by name.
QStringList MediaFilesIn(const QString &Folder);

// The sample recordings offered in cbFilename: the media files of the "recordings" folder
// in the working folder, at most ten, by name.
QStringList SampleRecordingPaths();
