// TBitmap's stream methods: the bitmap writes and reads itself as a complete BMP file image.
#include "Bitmap.h"
#include "BmpCodec.h"
#include "SysUtils.h"

#include <QtEndian>

namespace vcl {

void TBitmap::SaveToStream(TStream &stream) const
{
    const QByteArray file = bmp::Encode(FImage, FPixelFormat);
    stream.WriteBuffer(file.constData(), file.size());
}

void TBitmap::LoadFromStream(TStream &stream)
{
    const qint64 start = stream.Position();
    const qint64 available = stream.Size() - start;
    QByteArray file(bmp::kFileHeaderSize, Qt::Uninitialized);
    if (available < bmp::kFileHeaderSize || stream.Read(file.data(), file.size()) != file.size()) {
        stream.SetPosition(start);
        throw Exception(QStringLiteral("Bitmap image is not valid"));
    }
    // The file header's size field says where the picture ends in a longer stream; a field
    // that cannot be right (some writers leave it 0) means the picture runs to the end.
    qint64 size = qFromLittleEndian<quint32>(file.constData() + 2);
    if (size < bmp::kFileHeaderSize + bmp::kInfoHeaderSize || size > available)
        size = available;
    file.resize(size);
    const qint64 rest = size - bmp::kFileHeaderSize;
    if (stream.Read(file.data() + bmp::kFileHeaderSize, rest) != rest) {
        stream.SetPosition(start);
        throw Exception(QStringLiteral("Bitmap image is not valid"));
    }
    bmp::TDecoded decoded;
    try {
        decoded = bmp::Decode(file);
    } catch (...) {
        stream.SetPosition(start);
        throw;
    }
    FImage = std::move(decoded.image);
    FPixelFormat = decoded.format;
    Changed();
}

} // namespace vcl
