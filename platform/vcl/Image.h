// TImage: shows a picture at its top left, centred, or stretched over the control
// (optionally keeping its proportions). Its Canvas draws into the picture's bitmap.
#pragma once

#include "CustomControl.h"
#include "Picture.h"

namespace vcl {

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent *AOwner);
    ~TImage() override;

    TPicture *Picture() const { return FPicture.get(); }
    void SetPicture(const TPicture *value) { FPicture->Assign(value); }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool value);
    // Draws a bitmap picture without its transparent colour.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);

    // The picture's bitmap canvas; an empty picture first gets a bitmap of the control's
    // size. Throws Exception("Can only modify an image if it contains a bitmap") for
    // other pictures.
    TCanvas *Canvas();
    // Where the picture is drawn in the control.
    TRect DestRect() const;

protected:
    void Paint() override;
    bool CanAutoSize(int &NewWidth, int &NewHeight) override;

private:
    void PictureChanged();
    std::unique_ptr<TPicture> FPicture;
    bool FStretch = false;
    bool FCenter = false;
    bool FProportional = false;
    bool FTransparent = false;
};

} // namespace vcl
