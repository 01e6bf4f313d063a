// A disc that goes away while the form plays it: taken out of its drive, its folder
// deleted or its image cut short.
#include "DVDUnit.h"

#include "vcl/Dialogs.h"

using namespace vcl;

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
