// TVxVMRBitmap: a bitmap laid over the video picture of a player's Video Mixing Renderer 9
// through the renderer's alpha-bitmap interface. The host program draws on the overlay's
// canvas, then places it with a normalised destination rectangle and an alpha value. The
// overlay draws into a picture of its own: a loaded bitmap is copied, so the caller keeps
// (and frees) its own. The unit also brings the audio post filter's control interface.
// GUI thread.
#pragma once

#include "dshow/AudioPreFilter.h"
#include "dshow/VideoInterfaces.h"
#include "vcl/Bitmap.h"
#include "vcl/Canvas.h"
#include "vcl/Classes.h"
#include "vcl/Types.h"

#include <memory>

// What the overlay needs of the player control that owns it.
class IVxVMRBitmapHost {
public:
    // The graph's video renderer; null while there is none.
    virtual IBaseFilter *VideoRenderer() const = 0;

protected:
    ~IVxVMRBitmapHost() = default;
};

enum TVxVMRBitmapOption { vmrbDisable, vmrbSrcColorKey, vmrbSrcRect };
using TVxVMRBitmapOptions = vcl::TSet<TVxVMRBitmapOption>;

class TVxVMRBitmap : public vcl::TObject {
public:
    // Throws Exception("No valid video Window.") without a player.
    explicit TVxVMRBitmap(IVxVMRBitmapHost *VideoWindow);
    ~TVxVMRBitmap() override;
    TVxVMRBitmap(const TVxVMRBitmap &) = delete;
    TVxVMRBitmap &operator=(const TVxVMRBitmap &) = delete;

    // Draws on the overlay's picture once one is loaded.
    vcl::TCanvas *Canvas() const { return FCanvas.get(); }
    // Takes over the font, pen and brush of `value`; the overlay keeps its own canvas.
    void SetCanvas(const vcl::TCanvas *value);
    float Alpha() const { return FVMRALPHABITMAP.fAlpha; }
    void SetAlpha(float value) { FVMRALPHABITMAP.fAlpha = value; }
    vcl::TRect Source() const;
    void SetSource(const vcl::TRect &value);
    float DestLeft() const { return FVMRALPHABITMAP.rDest.left; }
    void SetDestLeft(float value) { FVMRALPHABITMAP.rDest.left = value; }
    float DestTop() const { return FVMRALPHABITMAP.rDest.top; }
    void SetDestTop(float value) { FVMRALPHABITMAP.rDest.top = value; }
    float DestRight() const { return FVMRALPHABITMAP.rDest.right; }
    void SetDestRight(float value) { FVMRALPHABITMAP.rDest.right = value; }
    float DestBottom() const { return FVMRALPHABITMAP.rDest.bottom; }
    void SetDestBottom(float value) { FVMRALPHABITMAP.rDest.bottom = value; }
    VMR9NormalizedRect Dest() const { return FVMRALPHABITMAP.rDest; }
    void SetDest(const VMR9NormalizedRect &value) { FVMRALPHABITMAP.rDest = value; }
    COLORREF ColorKey() const { return FVMRALPHABITMAP.clrSrcKey; }
    void SetColorKey(COLORREF value) { FVMRALPHABITMAP.clrSrcKey = value; }
    TVxVMRBitmapOptions Options() const { return FOptions; }
    void SetOptions(TVxVMRBitmapOptions value);
    // The record handed to the renderer.
    const VMR9AlphaBitmap &AlphaBitmap() const { return FVMRALPHABITMAP; }

    // Copies the bitmap as the overlay's picture, replacing the one before; throws
    // Exception("Invalid Bitmap.") without one. An empty bitmap leaves no picture.
    void LoadBitmap(const vcl::TBitmap *Bitmap);
    // A picture of that size and pixel format filled with Color.
    void LoadEmptyBitmap(int Width, int Height, vcl::TPixelFormat PixelFormat, vcl::TColor Color);
    // Hands the overlay to the renderer (SetAlphaBitmap); nothing without a VMR9.
    void Draw();
    // Changes placement, alpha, colour key and flags only (UpdateAlphaBitmapParameters).
    void Update();
    void DrawTo(float Left, float Top, float Right, float Bottom, float Alpha, bool doUpdate);

private:
    void ReleaseImage();
    ComPtr<IVMRMixerBitmap9> Mixer() const;

    IVxVMRBitmapHost *FVideoWindow;
    std::unique_ptr<vcl::TCanvas> FCanvas;
    VMR9AlphaBitmap FVMRALPHABITMAP{};
    TVxVMRBitmapOptions FOptions;
    std::unique_ptr<vcl::TBitmap> FImage; // the overlay's picture, which hdc points at
};
