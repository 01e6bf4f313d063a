#include "Bitmap.h"
#include "SysUtils.h"

#include <QFile>

namespace vcl {

void TBitmap::LoadFromResourceName(const QString &ResName)
{
    QFile file(QStringLiteral(":/bitmaps/") + ResName);
    if (!file.exists())
        file.setFileName(QStringLiteral(":/bitmaps/") + ResName.toUpper());
    if (ResName.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Resource %1 not found").arg(ResName));
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("BM")) {
        TMemoryStream stream;
        stream.SetBytes(bytes);
        LoadFromStream(stream);
        return;
    }
    QImage image;
    if (!image.loadFromData(bytes))
        throw Exception(QStringLiteral("Bitmap image is not valid"));
    SetImage(image);
}

} // namespace vcl
