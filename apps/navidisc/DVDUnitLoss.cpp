// A disc that goes away while the form plays it (taken out of its drive, its folder
// deleted or its image cut short), and a disc that plays without a picture.
#include "DVDUnit.h"

#include "dshow/VideoInterfaces.h"
#include "vcl/Dialogs.h"

#include <QTimer>

using namespace vcl;

namespace {

// How long a disc may play before its first picture shows.
constexpr int kFirstPictureMs = 8000;

// The pictures the player's renderer has drawn so far; -1 when it does not count them.
int FramesDrawn(TVxDvdPlayer *player)
{
    ComPtr<IQualProp> quality;
    int frames = -1;
    if (IBaseFilter *renderer = player->VideoRenderer())
        if (SUCCEEDED(renderer->QueryInterface(IID_PPV_ARGS(&quality))) && FAILED(quality->get_FramesDrawn(&frames)))
            frames = -1;
    return frames;
}

} // namespace

void TForm2::WatchFirstPicture()
{
    const int before = FramesDrawn(DvdPlayer);
    if (before < 0)
        return;
    const QString name = FVolumeName;
    QTimer::singleShot(kFirstPictureMs, Handle(), [this, before, name] {
        // Only the disc still playing: closed, replaced or lost, it said so already.
        if (!DvdPlayer->IsOpen() || FDiscLost || FVolumeName != name || FramesDrawn(DvdPlayer) != before)
            return;
        DvdPlayer->Stop();
        ShowMessage(QStringLiteral("%1 shows no picture: its video cannot be decoded").arg(name));
    });
}

void TForm2::DvdPlayerDiscLost(TObject *)
{
    // One loss may come as the ejection and again as the read error that ends playback.
    if (FDiscLost || !DvdPlayer->IsOpen())
        return;
    FDiscLost = true;
    // The place stays with the navigator and the disc's identity with the form, so the
    // bookmark commands still save where the disc stopped.
    DvdPlayer->Stop();
    DvdPlayer->ClearPicture();
    ShowMessage(QStringLiteral("The disc was removed or can no longer be read"));
}
