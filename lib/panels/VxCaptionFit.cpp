#include "VxCaptionFit.h"

#include <algorithm>

namespace VxCaption {

QString DisplayName(const QString &fileName)
{
    QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

QString FittedCaption(const QString &name, int width, const TTextWidth &textWidth)
{
    if (width <= 0)
        return QString();
    const int full = textWidth(name);
    if (full < width)
        return name;
    // full >= width > 0 here, so the guess divides by a positive width.
    qsizetype m = static_cast<qsizetype>(static_cast<qint64>(name.size()) * width / full) + 5;
    for (; m >= 0; --m) {
        const QString text = name.left(m) + QStringLiteral("...");
        if (textWidth(text) < width)
            return text;
    }
    return QString();
}

QString MarqueeCaption(const QString &name, int offset, int width, const TTextWidth &textWidth)
{
    QString text = name.mid(std::max(offset, 1) - 1) + QLatin1Char(' ') + name;
    do {
        text.chop(1);
    } while (!text.isEmpty() && textWidth(text) >= width);
    return text;
}

int NextMarqueeOffset(int offset, int nameLength)
{
    return offset > nameLength ? 0 : offset + 1;
}

} // namespace VxCaption
