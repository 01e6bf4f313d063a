// TGraphic: the common base of pictures a canvas can draw and a picture control can hold
// (bitmaps and compressed images).
#pragma once

#include "Classes.h"
#include "Streams.h"

#include <QImage>

namespace vcl {

class TGraphic : public TObject {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;
    // The picture as Qt draws it.
    virtual QImage ToImage() const = 0;
    // A new graphic of the same class holding a copy of this one.
    virtual TGraphic *Clone() const = 0;
    virtual void Assign(const TGraphic *source) = 0;

    virtual void SaveToStream(TStream &stream) const = 0;
    virtual void LoadFromStream(TStream &stream) = 0;
    void SaveToFile(const QString &fileName) const;
    // Throws the memory stream's "Cannot open file" error when the file cannot be read.
    void LoadFromFile(const QString &fileName);

    TNotifyEvent OnChange;

protected:
    void Changed() { if (OnChange) OnChange(this); }
};

} // namespace vcl
