#include "Picture.h"

#include "Jpeg.h"
#include "SysUtils.h"

#include <QFileInfo>

namespace vcl {

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::Adopt(TGraphic *graphic)
{
    FGraphic.reset(graphic);
    if (FGraphic)
        FGraphic->OnChange = [this](TObject *) { Changed(); };
    Changed();
}

void TPicture::SetGraphic(const TGraphic *value)
{
    if (value == FGraphic.get())
        return;
    Adopt(value ? value->Clone() : nullptr);
}

TBitmap *TPicture::Bitmap()
{
    if (auto *bitmap = dynamic_cast<TBitmap *>(FGraphic.get()))
        return bitmap;
    Adopt(new TBitmap);
    return static_cast<TBitmap *>(FGraphic.get());
}

void TPicture::LoadFromFile(const QString &fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    std::unique_ptr<TGraphic> graphic;
    if (ext == QLatin1String("bmp"))
        graphic = std::make_unique<TBitmap>();
    else if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("jpe")
             || ext == QLatin1String("jfif"))
        graphic = std::make_unique<TJPEGImage>();
    else if (ext == QLatin1String("png"))
        graphic = std::make_unique<TPngImage>();
    else
        throw Exception(QStringLiteral("Unknown picture file extension (.%1)").arg(ext));
    graphic->LoadFromFile(fileName);
    Adopt(graphic.release());
}

void TPicture::SaveToFile(const QString &fileName) const
{
    if (FGraphic)
        FGraphic->SaveToFile(fileName);
}

} // namespace vcl
