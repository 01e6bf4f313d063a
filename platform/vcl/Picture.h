// TPicture: the picture of a picture control. It holds one graphic (a bitmap or a
// compressed image) of its own; asking for Bitmap replaces any other kind of graphic by
// an empty bitmap, as the toolkit does.
#pragma once

#include "Bitmap.h"
#include "Graphic.h"

#include <memory>

namespace vcl {

class TPicture : public TObject {
public:
    TPicture();
    ~TPicture() override;
    TPicture(const TPicture &) = delete;
    TPicture &operator=(const TPicture &) = delete;

    TGraphic *Graphic() const { return FGraphic.get(); }
    // Stores a copy of value (nullptr clears the picture).
    void SetGraphic(const TGraphic *value);
    TBitmap *Bitmap();
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }
    bool Empty() const { return !FGraphic || FGraphic->Empty(); }

    void Assign(const TPicture *source) { SetGraphic(source ? source->Graphic() : nullptr); }
    void Assign(const TGraphic *source) { SetGraphic(source); }
    // Chooses the graphic class by extension: .bmp, .jpg/.jpeg/.jpe/.jfif, .png; any other
    // extension throws Exception("Unknown picture file extension (.<ext>)").
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;

    TNotifyEvent OnChange;

private:
    void Adopt(TGraphic *graphic);
    void Changed() { if (OnChange) OnChange(this); }
    std::unique_ptr<TGraphic> FGraphic;
};

} // namespace vcl
