#include "TestUnit.h"

#include "files/ProgramFolder.h"
#include "vcl/Application.h"
#include "vcl/Jpeg.h"
#include "vcl/FolderDialog.h"
#include "vcl/SysUtils.h"
#include "graph/VxDecoderChooser.h"
#include "graph/mpgConfInt.h"

#include <algorithm>

#include <QDir>
#include <memory>

using namespace vcl;

namespace {

const TColor kMoneyGreen = RGB(192, 220, 192);

template <class T>
T *Place(TComponent *owner, TWinControl *parent, const QString &name, int left, int top, int width, int height)
{
    auto *c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

TLabel *PlaceLabel(TComponent *owner, TWinControl *parent, const QString &caption, int left, int top)
{
    auto *l = new TLabel(owner);
    l->SetParent(parent);
    l->SetLeft(left);
    l->SetTop(top);
    l->SetCaption(caption);
    return l;
}

} // namespace

QStringList MediaFilesIn(const QString &Folder)
{
    const QDir dir(Folder);
    const QStringList filters = {"*.mpg", "*.mpeg", "*.m2v", "*.ts", "*.m2ts", "*.vob", "*.avi", "*.mp4",
                                 "*.m4v", "*.mkv", "*.wmv", "*.asf", "*.flv", "*.dv", "*.mov"};
    QStringList paths;
    for (const QString &name : dir.entryList(filters, QDir::Files, QDir::Name | QDir::IgnoreCase))
        paths << dir.absoluteFilePath(name);
    return paths;
}

QStringList SampleRecordingPaths()
{
    return MediaFilesIn(QDir::current().filePath(QStringLiteral("recordings"))).mid(0, 10);
}

TTestForm::TTestForm(TComponent *AOwner) : TForm(AOwner)
{
    {
        TLoadingScope loading(this);
        SetName(QStringLiteral("TestForm"));
        SetCaption(QStringLiteral("TestForm"));
        SetClientWidth(1021);
        SetClientHeight(776);
        Font()->SetName(QStringLiteral("Tahoma"));
        Font()->SetSize(8);
        CreateFrame();
        RecDB = new TVxRecordDatabase(this);
        RecDB->SetName(QStringLiteral("RecDB"));
        RecDB->SetRecDBFilename(QStringLiteral("DB.db"));
        OnCreate = [this](TObject *s) { FormCreate(s); };
        OnShow = [this](TObject *s) { FormShow(s); };
    }
    AfterConstruction();
}

void TTestForm::CreateFrame()
{
    Image20 = Place<TImage>(this, this, QStringLiteral("Image20"), 0, 0, ClientWidth(), ClientHeight());
    Image20->SetAlign(alClient);
    Image20->SetStretch(true);
    const QString background = QDir::current().filePath(QStringLiteral("sunset.jpg"));
    if (QFile::exists(background))
        Image20->Picture()->LoadFromFile(background);

    TransPC = Place<TVxTransPageControl>(this, this, QStringLiteral("TransPC"), 0, 0, 1015, 721);
    TransPC->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});

    // The thumbnail page is attached first and the catalogue page second, so the
    // catalogue page is the one shown at start.
    TransTabSheet2 = new TTransTabSheet(this);
    TransTabSheet2->SetName(QStringLiteral("TransTabSheet2"));
    TransTabSheet2->SetPageExtControl(TransPC);
    TransTabSheet1 = new TTransTabSheet(this);
    TransTabSheet1->SetName(QStringLiteral("TransTabSheet1"));
    TransTabSheet1->SetPageExtControl(TransPC);

    RadioGroup1 = Place<TRadioGroup>(this, this, QStringLiteral("RadioGroup1"), 8, 735, 289, 33);
    RadioGroup1->SetColumns(2);
    RadioGroup1->Items()->Add(QStringLiteral("Test RecDB"));
    RadioGroup1->Items()->Add(QStringLiteral("Test RecThumbView"));
    RadioGroup1->SetItemIndex(1);
    RadioGroup1->OnClick = [this](TObject *s) { RadioGroup1Click(s); };

    CreateThumbnailControls(TransTabSheet2);
    CreateCatalogueControls(TransTabSheet1);
}

void TTestForm::CreateCatalogueControls(TWinControl *page)
{
    PlaceLabel(this, page, QStringLiteral("Filename"), 16, 28);
    PlaceLabel(this, page, QStringLiteral("Notes"), 16, 60);
    PlaceLabel(this, page, QStringLiteral("Position"), 16, 92);
    PlaceLabel(this, page, QStringLiteral("Views"), 372, 28);

    cbFilename = Place<TComboBox>(this, page, QStringLiteral("cbFilename"), 80, 24, 281, 21);
    for (const QString &path : SampleRecordingPaths())
        cbFilename->Items()->Add(path);
    cbFilename->Items()->Add(QString());
    cbFilename->SetItemIndex(0);

    edtNotes = Place<TEdit>(this, page, QStringLiteral("edtNotes"), 80, 56, 369, 21);
    edtNotes->SetText(QString());
    edtPosition = Place<TEdit>(this, page, QStringLiteral("edtPosition"), 80, 88, 105, 21);
    edtPosition->SetText(QStringLiteral("1000"));
    edtViewCount = Place<TEdit>(this, page, QStringLiteral("edtViewCount"), 408, 24, 41, 21);
    edtViewCount->SetText(QStringLiteral("0"));
    cbIncViewCount = Place<TCheckBox>(this, page, QStringLiteral("cbIncViewCount"), 208, 128, 120, 17);
    cbIncViewCount->SetCaption(QStringLiteral("Inc View Count"));
    cbIncViewCount->SetChecked(true);
    edtEnumCount = Place<TEdit>(this, page, QStringLiteral("edtEnumCount"), 205, 161, 121, 21);
    edtEnumCount->SetText(QStringLiteral("0"));
    Image = Place<TImage>(this, page, QStringLiteral("Image"), 480, 8, 241, 165);
    Image->SetStretch(true);

    struct ButtonSpec {
        TButton *TTestForm::*field;
        const char *name;
        const char *caption;
        int left, top;
        void (TTestForm::*handler)(TObject *);
    };
    const ButtonSpec buttons[] = {
        {&TTestForm::btnSet, "btnSet", "Set", 205, 86, &TTestForm::btnSetClick},
        {&TTestForm::btnGetPos, "btnGetPos", "Get Pos", 286, 86, &TTestForm::btnGetPosClick},
        {&TTestForm::btnGetNotes, "btnGetNotes", "Get Notes", 368, 88, &TTestForm::btnGetNotesClick},
        {&TTestForm::btnLoadPicture, "btnLoadPicture", "Load Picture", 80, 128, &TTestForm::btnLoadPictureClick},
        {&TTestForm::btnEnum, "btnEnum", "Enum", 80, 159, &TTestForm::btnEnumClick},
    };
    for (const ButtonSpec &b : buttons) {
        TButton *button = Place<TButton>(this, page, QString::fromLatin1(b.name), b.left, b.top, 75, 25);
        button->SetCaption(QString::fromLatin1(b.caption));
        button->OnClick = [this, h = b.handler](TObject *s) { (this->*h)(s); };
        this->*b.field = button;
    }
    CreateSlots(page);
}

void TTestForm::CreateSlots(TWinControl *page)
{
    static constexpr int kColumnLeft[4] = {16, 201, 384, 569};
    static constexpr int kRowTop[3] = {200, 352, 504};
    for (int slot = 0; slot < 12; ++slot) {
        const int left = kColumnLeft[slot % 4];
        const int top = kRowTop[slot / 4];
        TImage *picture = Place<TImage>(this, page, QStringLiteral("Image%1").arg(slot + 1), left, top, 160, 90);
        picture->SetStretch(true);
        SlotImages[static_cast<size_t>(slot)] = picture;
        for (int k = 0; k < 2; ++k) {
            const int number = slot * 2 + k + 1;
            TEdit *edit = Place<TEdit>(this, page, QStringLiteral("Edit%1").arg(number), left,
                                       top + (k == 0 ? 96 : 123), 160, 21);
            edit->SetText(QStringLiteral("Edit1"));
            SlotEdits[static_cast<size_t>(number - 1)] = edit;
        }
    }
}

void TTestForm::CreateThumbnailControls(TWinControl *page)
{
    VxRecThumbPanel1 = new TVxRecThumbPanel(this);
    VxRecThumbPanel1->SetName(QStringLiteral("VxRecThumbPanel1"));
    VxRecThumbPanel1->SetParent(page);
    VxRecThumbPanel1->SetBounds(256, 4, 714, 680);
    VxRecThumbPanel1->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
    VxRecThumbPanel1->CaptionFont()->SetName(QStringLiteral("Tahoma"));
    VxRecThumbPanel1->CaptionFont()->SetSize(8);

    Button1 = Place<TButton>(this, page, QStringLiteral("Button1"), 40, 88, 75, 25);
    Button1->SetCaption(QStringLiteral("Button1"));
    Button1->OnClick = [this](TObject *s) { Button1Click(s); };

    VxFolderKeyframePuller1 = new TVxFolderKeyframePuller(this);
    VxFolderKeyframePuller1->SetName(QStringLiteral("VxFolderKeyframePuller1"));
    VxFolderKeyframePuller1->SetIndexExt(QStringLiteral(".mlmix"));
    VxFolderKeyframePuller1->SetKeyFramePosition(250);
    VxFolderKeyframePuller1->SetPriority(tpIdle);
    VxFolderKeyframePuller1->OnExtractKeyFrame = [this](TObject *, TBitmap *&b, std::uint32_t i, const QString &f) {
        KeyFrameExtracted(b, i, f);
    };
    VxFolderKeyframePuller1->OnCompleted = [this](TObject *) { PullCompleted(); };
    VxRecThumbPanel1->OnExecuteItem = [this](TObject *, const QString &file, TObject *) { ThumbnailExecuted(file); };

    btnChooseFolder = Place<TButton>(this, page, QStringLiteral("btnChooseFolder"), 40, 16, 180, 25);
    btnChooseFolder->SetCaption(QStringLiteral("Choose Folder..."));
    btnChooseFolder->OnClick = [this](TObject *s) { btnChooseFolderClick(s); };
    lblFolder = PlaceLabel(this, page, QString(), 40, 48);
    lblFolder->SetAutoSize(false);
    lblFolder->SetBounds(40, 48, 200, 34);
    lblFolder->SetWordWrap(true);
    btnStopPulling = Place<TButton>(this, page, QStringLiteral("btnStopPulling"), 40, 128, 75, 25);
    btnStopPulling->SetCaption(QStringLiteral("Stop"));
    btnStopPulling->SetEnabled(false);
    btnStopPulling->OnClick = [this](TObject *s) { btnStopPullingClick(s); };
    lblProgress = PlaceLabel(this, page, QString(), 40, 164);
}

void TTestForm::FormCreate(TObject *)
{
    RecDB->SetRecDBPath(files::ProgramFolder());
    RecDB->CreateRecDBTables();
}

void TTestForm::FormShow(TObject *)
{
    TransPC->SetTopMargin(0);
}

void TTestForm::RadioGroup1Click(TObject *)
{
    TransPC->SetPageIndex(RadioGroup1->ItemIndex());
}

void TTestForm::DoError(bool IsError, const QString &Action)
{
    SetColor(IsError ? kMoneyGreen : clBtnFace);
    SetCaption(IsError ? QStringLiteral("TestForm - %1 failed").arg(Action) : QStringLiteral("TestForm"));
}

void TTestForm::GetEdits(TEdit *&TitleEdit, TEdit *&NotesEdit, TImage *&Picture, int Index) const
{
    if (Index < 0 || Index > 11)
        Index = 0;
    TitleEdit = SlotEdits[static_cast<size_t>(Index * 2)];
    NotesEdit = SlotEdits[static_cast<size_t>(Index * 2 + 1)];
    Picture = SlotImages[static_cast<size_t>(Index)];
}

void TTestForm::ClearControls()
{
    for (int i = 0; i < 12; ++i) {
        TEdit *title, *notes;
        TImage *picture;
        GetEdits(title, notes, picture, i);
        title->Clear();
        notes->Clear();
        picture->Picture()->Assign(static_cast<const TGraphic *>(nullptr));
    }
}

void TTestForm::btnSetClick(TObject *)
{
    DoError(false);
    const QString file = cbFilename->Text();
    bool ok;
    if (!edtNotes->Text().isEmpty()) {
        ok = RecDB->InsertRecData(file, edtNotes->Text());
    } else {
        const qint64 position = StrToInt(edtPosition->Text());
        ok = RecDB->InsertRecData(file, position, cbIncViewCount->Checked());
    }
    if (!ok)
        DoError(true, QStringLiteral("Set"));
}

void TTestForm::btnGetPosClick(TObject *)
{
    DoError(false);
    qint64 position = 0;
    if (RecDB->GetRecData(cbFilename->Text(), position))
        edtPosition->SetText(QString::number(position));
    else
        DoError(true, QStringLiteral("Get Pos"));
}

void TTestForm::btnGetNotesClick(TObject *)
{
    DoError(false);
    auto bitmap = std::make_unique<TBitmap>();
    QString notes;
    int viewCount = 0;
    if (RecDB->GetRecData(cbFilename->Text(), notes, bitmap.get(), viewCount)) {
        edtNotes->SetText(notes);
        edtViewCount->SetText(QString::number(viewCount));
        Image->Picture()->Assign(bitmap.get());
    } else {
        DoError(true, QStringLiteral("Get Notes"));
    }
}

void TTestForm::btnLoadPictureClick(TObject *)
{
    DoError(false);
    auto jpeg = std::make_unique<TJPEGImage>();
    jpeg->LoadFromFile(QStringLiteral("sunset.jpg"));
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->Assign(jpeg.get());
    const QString file = cbFilename->Text();
    const bool ok = edtNotes->Text().isEmpty() ? RecDB->InsertRecData(file, bitmap.get())
                                               : RecDB->InsertRecData(file, edtNotes->Text(), bitmap.get());
    if (!ok)
        DoError(true, QStringLiteral("Load Picture"));
}

void TTestForm::btnEnumClick(TObject *)
{
    QString folder, name;
    const QString file = cbFilename->Text();
    if (file.contains(QLatin1Char('/')))
        TVxRecordDatabase::GetFileDir(file, folder, name);
    const int count = RecDB->InitEnumRecData(folder);
    edtEnumCount->SetText(QString::number(count));
    ClearControls();
    if (count <= 0)
        return;
    auto bitmap = std::make_unique<TBitmap>();
    QString filename, notes;
    qint64 position = 0;
    int index = 0, viewed = 0;
    while (RecDB->EnumRecData(filename, notes, bitmap.get(), position, index, viewed)) {
        TEdit *title, *notesEdit;
        TImage *picture;
        GetEdits(title, notesEdit, picture, index);
        title->SetText(filename);
        notesEdit->SetText(notes);
        edtViewCount->SetText(QString::number(viewed));
        picture->Picture()->Assign(bitmap.get());
        bitmap = std::make_unique<TBitmap>();
        Application->ProcessMessages();
    }
}

void TTestForm::Button1Click(TObject *) {}

void TTestForm::btnChooseFolderClick(TObject *)
{
    QString folder = FShownFolder.isEmpty() ? QDir::current().filePath(QStringLiteral("recordings")) : FShownFolder;
    if (SelectDirectory(QStringLiteral("Folder of recordings"), QDir::currentPath(), folder))
        ShowFolder(folder);
}

void TTestForm::btnStopPullingClick(TObject *)
{
    FStopRequested = true;
    VxFolderKeyframePuller1->StopExtraction();
    btnStopPulling->SetEnabled(false);
    ShowProgress();
}

void TTestForm::ShowFolder(const QString &Folder)
{
    if (VxFolderKeyframePuller1->Active())
        VxFolderKeyframePuller1->StopExtraction();
    FShownFolder = Folder;
    lblFolder->SetCaption(Folder);
    TStringList files;
    for (const QString &path : MediaFilesIn(Folder))
        files.Add(path);
    VxRecThumbPanel1->SetFileList(&files);
    FFilesDone = 0;
    FStopRequested = false;
    // The bench leaves the codec sets empty; the page fills them from the installed
    // decoder families before it pulls.
    CheckFiltersPresent(filterSetsIndex, filterSetsNoIndex);
    PullFrom(0);
}

void TTestForm::PullFrom(int FirstIndex)
{
    const QStringList all = VxRecThumbPanel1->FileList()->ToQStringList();
    FPullStart = FirstIndex;
    FLastPulled = FirstIndex - 1;
    const bool more = FirstIndex < all.size();
    if (more) {
        VxFolderKeyframePuller1->SetFileList(all.mid(FirstIndex));
        VxFolderKeyframePuller1->ExtractKeyFrames();
    }
    btnStopPulling->SetEnabled(more);
    ShowProgress();
}

void TTestForm::KeyFrameExtracted(TBitmap *&Bitmap, std::uint32_t Index, const QString &Filename)
{
    const int listIndex = FPullStart + static_cast<int>(Index);
    int viewed = 0;
    if (RecDB->FileExists(Filename)) {
        QString notes;
        TBitmap picture;
        RecDB->GetRecData(Filename, notes, &picture, viewed);
    }
    VxRecThumbPanel1->SetIcon(listIndex, Bitmap, viewed);
    FLastPulled = listIndex;
    FFilesDone = listIndex + 1;
    ShowProgress();
}

void TTestForm::PullCompleted()
{
    // A run that was stopped, or replaced by a newer one still going, reports its end too.
    if (FStopRequested || VxFolderKeyframePuller1->Active())
        return;
    // A run ends at the first file that gives no picture: it keeps its default picture
    // and the pull goes on with the file after it.
    const int failed = FLastPulled + 1;
    FFilesDone = std::min(failed + 1, FilesFound());
    PullFrom(failed + 1);
}

void TTestForm::ThumbnailExecuted(const QString &Filename)
{
    const int index = cbFilename->Items()->IndexOf(Filename);
    if (index >= 0)
        cbFilename->SetItemIndex(index);
    else
        cbFilename->SetText(Filename);
}

void TTestForm::ShowProgress()
{
    lblProgress->SetCaption(QStringLiteral("%1 of %2 files%3")
                                .arg(FFilesDone)
                                .arg(FilesFound())
                                .arg(Pulling() ? QStringLiteral("...") : QString()));
}
