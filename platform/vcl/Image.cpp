#include "Image.h"

#include "SysUtils.h"

namespace vcl {

TImage::TImage(TComponent *AOwner) : TGraphicControl(AOwner), FPicture(new TPicture)
{
    SetBounds(0, 0, 105, 105);
    FPicture->OnChange = [this](TObject *) { PictureChanged(); };
}

TImage::~TImage() = default;

void TImage::PictureChanged()
{
    if (auto *bitmap = dynamic_cast<TBitmap *>(FPicture->Graphic()))
        if (FTransparent && !bitmap->Transparent())
            bitmap->SetTransparent(true);
    AdjustSize();
    Invalidate();
}

void TImage::SetStretch(bool value)
{
    if (FStretch == value)
        return;
    FStretch = value;
    Invalidate();
}

void TImage::SetCenter(bool value)
{
    if (FCenter == value)
        return;
    FCenter = value;
    Invalidate();
}

void TImage::SetProportional(bool value)
{
    if (FProportional == value)
        return;
    FProportional = value;
    Invalidate();
}

void TImage::SetTransparent(bool value)
{
    if (FTransparent == value)
        return;
    FTransparent = value;
    if (auto *bitmap = dynamic_cast<TBitmap *>(FPicture->Graphic()))
        bitmap->SetTransparent(value);
    Invalidate();
}

TCanvas *TImage::Canvas()
{
    if (!FPicture->Graphic()) {
        TBitmap *bitmap = FPicture->Bitmap();
        bitmap->SetSize(Width(), Height());
        return bitmap->Canvas();
    }
    auto *bitmap = dynamic_cast<TBitmap *>(FPicture->Graphic());
    if (!bitmap)
        throw Exception(QStringLiteral("Can only modify an image if it contains a bitmap"));
    return bitmap->Canvas();
}

TRect TImage::DestRect() const
{
    const int pw = FPicture->Width(), ph = FPicture->Height();
    const int cw = Width(), ch = Height();
    int w = pw, h = ph;
    if (FStretch || (FProportional && (pw > cw || ph > ch))) {
        if (FProportional && pw > 0 && ph > 0) {
            if (static_cast<double>(cw) / pw < static_cast<double>(ch) / ph) {
                w = cw;
                h = ph * cw / pw;
            } else {
                h = ch;
                w = pw * ch / ph;
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    if (FCenter)
        return Bounds((cw - w) / 2, (ch - h) / 2, w, h);
    return Bounds(0, 0, w, h);
}

void TImage::Paint()
{
    TGraphic *g = FPicture->Graphic();
    if (!g || g->Empty())
        return;
    const TRect r = DestRect();
    TCanvas *c = TGraphicControl::Canvas();
    if (r.Width() == g->Width() && r.Height() == g->Height())
        c->Draw(r.Left, r.Top, g);
    else
        c->StretchDraw(r, g);
}

bool TImage::CanAutoSize(int &NewWidth, int &NewHeight)
{
    if (FPicture->Empty())
        return false;
    NewWidth = FPicture->Width();
    NewHeight = FPicture->Height();
    return true;
}

} // namespace vcl
