#include "VxVMRBitmap.h"

#include "vcl/SysUtils.h"

TVxVMRBitmap::TVxVMRBitmap(IVxVMRBitmapHost *VideoWindow) : FVideoWindow(VideoWindow)
{
    if (!FVideoWindow)
        throw vcl::Exception("No valid video Window.");
    FCanvas = std::make_unique<vcl::TCanvas>();
    SetOptions({});
    FVMRALPHABITMAP.hdc = nullptr;
    FVMRALPHABITMAP.fAlpha = 1.0f;
}

TVxVMRBitmap::~TVxVMRBitmap() { ReleaseImage(); }

void TVxVMRBitmap::SetCanvas(const vcl::TCanvas *value)
{
    if (!value || value == FCanvas.get())
        return;
    FCanvas->SetFont(value->Font());
    FCanvas->SetPen(value->Pen());
    FCanvas->SetBrush(value->Brush());
}

vcl::TRect TVxVMRBitmap::Source() const
{
    const RECT &r = FVMRALPHABITMAP.rSrc;
    return vcl::Rect(r.left, r.top, r.right, r.bottom);
}

void TVxVMRBitmap::SetSource(const vcl::TRect &value)
{
    FVMRALPHABITMAP.rSrc = {value.Left, value.Top, value.Right, value.Bottom};
}

void TVxVMRBitmap::SetOptions(TVxVMRBitmapOptions value)
{
    FOptions = value;
    DWORD flags = VMR9AlphaBitmap_hDC;
    if (value.Contains(vmrbDisable))
        flags |= VMR9AlphaBitmap_Disable;
    if (value.Contains(vmrbSrcColorKey))
        flags |= VMR9AlphaBitmap_SrcColorKey;
    if (value.Contains(vmrbSrcRect))
        flags |= VMR9AlphaBitmap_SrcRect;
    FVMRALPHABITMAP.dwFlags = flags;
}

void TVxVMRBitmap::ReleaseImage()
{
    FCanvas->BindImage(nullptr);
    FImage.reset();
    FVMRALPHABITMAP.hdc = nullptr;
}

void TVxVMRBitmap::LoadBitmap(const vcl::TBitmap *Bitmap)
{
    if (!Bitmap)
        throw vcl::Exception("Invalid Bitmap.");
    ReleaseImage();
    if (Bitmap->Empty())
        return;
    auto image = std::make_unique<vcl::TBitmap>();
    image->Assign(Bitmap);
    FImage = std::move(image);
    FCanvas->BindImage(&FImage->Image());
    FVMRALPHABITMAP.hdc = &FImage->Image();
}

void TVxVMRBitmap::LoadEmptyBitmap(int Width, int Height, vcl::TPixelFormat PixelFormat, vcl::TColor Color)
{
    vcl::TBitmap bitmap;
    bitmap.SetPixelFormat(PixelFormat);
    bitmap.SetSize(Width, Height);
    bitmap.Canvas()->Brush()->SetColor(Color);
    bitmap.Canvas()->FillRect(vcl::Rect(0, 0, Width, Height));
    LoadBitmap(&bitmap);
}

ComPtr<IVMRMixerBitmap9> TVxVMRBitmap::Mixer() const
{
    IBaseFilter *renderer = FVideoWindow->VideoRenderer();
    return renderer ? ComPtr<IBaseFilter>(renderer).As<IVMRMixerBitmap9>() : nullptr;
}

void TVxVMRBitmap::Draw()
{
    if (ComPtr<IVMRMixerBitmap9> mixer = Mixer())
        mixer->SetAlphaBitmap(&FVMRALPHABITMAP);
}

void TVxVMRBitmap::Update()
{
    if (ComPtr<IVMRMixerBitmap9> mixer = Mixer())
        mixer->UpdateAlphaBitmapParameters(&FVMRALPHABITMAP);
}

void TVxVMRBitmap::DrawTo(float Left, float Top, float Right, float Bottom, float Alpha, bool doUpdate)
{
    FVMRALPHABITMAP.rDest = {Left, Top, Right, Bottom};
    FVMRALPHABITMAP.fAlpha = Alpha;
    if (doUpdate)
        Update();
    else
        Draw();
}
