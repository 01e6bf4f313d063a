// thumbnail-grid FOLDER [--quit-when-done]: a window with a grid of thumbnails, one per
// recording in FOLDER. Every item starts with the default picture; the folder key-frame
// puller then grabs a frame of each recording on its worker thread and the grid shows it.
// A run stops at a file that gives no picture, so the window starts the next run after it.
// With --quit-when-done the program prints "N of M thumbnails" once every file was tried
// and exits (status 0 when every file gave a picture, 1 otherwise).
#include "graph/VxDecoderChooser.h"
#include "graph/mpgConfInt.h"
#include "keyframes/VxFolderKeyframePuller.h"
#include "panels/VxRecThumbPanels.h"
#include "vcl/Application.h"
#include "vcl/Form.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

using namespace vcl;

class TGridForm : public TForm {
public:
    explicit TGridForm(TComponent *AOwner) : TForm(AOwner)
    {
        TLoadingScope loading(this);
        SetCaption(QStringLiteral("Thumbnails"));
        SetClientWidth(720);
        SetClientHeight(480);
        FGrid = new TVxRecThumbPanel(this);
        FGrid->SetParent(this);
        FGrid->SetAlign(alClient);

        FPuller = new TVxFolderKeyframePuller(this);
        FPuller->SetKeyFramePosition(50); // two seconds in, at 25 frames a second
        FPuller->OnExtractKeyFrame = [this](TObject *, TBitmap *&Bitmap, std::uint32_t Index, const QString &) {
            FGrid->SetIcon(FRunStart + static_cast<int>(Index), Bitmap);
            FLastDone = FRunStart + static_cast<int>(Index);
            ++Pictures;
        };
        FPuller->OnCompleted = [this](TObject *) { PullFrom(FLastDone + 2); };
    }

    void ShowFiles(const QStringList &Files, bool QuitWhenDone)
    {
        FFiles = Files;
        FQuitWhenDone = QuitWhenDone;
        TStringList names;
        for (const QString &file : FFiles)
            names.Add(file);
        FGrid->SetFileList(&names);
        PullFrom(0);
    }

private:
    // Starts a run at file First; past the last file, the grid is complete.
    void PullFrom(int First)
    {
        if (First >= FFiles.size()) {
            if (FQuitWhenDone) {
                std::printf("%d of %lld thumbnails\n", Pictures, static_cast<long long>(FFiles.size()));
                std::fflush(stdout);
                Application->Terminate(Pictures == FFiles.size() ? 0 : 1);
            }
            return;
        }
        FRunStart = First;
        FLastDone = First - 1;
        FPuller->SetFileList(FFiles.mid(First));
        FPuller->ExtractKeyFrames();
    }

    QStringList FFiles;
    bool FQuitWhenDone = false;
    TVxRecThumbPanel *FGrid = nullptr;
    TVxFolderKeyframePuller *FPuller = nullptr;
    int FRunStart = 0;
    int FLastDone = -1;
    int Pictures = 0; // shown so far
};

int main(int argc, char **argv)
{
    // Binds the decoder configuration built into the library; it starts COM for this
    // thread, which the media graphs need.
    TBuiltInConfigLibrary configuration;
    Application->Initialize(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool quitWhenDone = args.removeAll(QStringLiteral("--quit-when-done")) > 0;
    if (args.size() != 1 || !QDir(args[0]).exists()) {
        std::fprintf(stderr, "usage: thumbnail-grid FOLDER [--quit-when-done]\n");
        return 2;
    }
    CheckFiltersPresent(filterSetsIndex, filterSetsNoIndex);
    QStringList files;
    const QDir folder(args[0]);
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
        files << folder.filePath(name);

    TGridForm *form = nullptr;
    Application->CreateForm(form);
    form->ShowFiles(files, quitWhenDone);
    Application->Run(); // frees the form when it returns
    return Application->Finalize();
}
