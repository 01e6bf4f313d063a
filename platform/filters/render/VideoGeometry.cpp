#include "VideoGeometry.h"

#include <algorithm>
#include <cmath>

QRect TVideoGeometry::EffectiveSource() const
{
    const QRect whole(QPoint(0, 0), Native);
    return Source.isEmpty() ? whole : Source.intersected(whole);
}

QRect TVideoGeometry::Composition() const
{
    const QRect area = Destination.isEmpty() ? QRect(QPoint(0, 0), Window) : Destination;
    const QRect source = EffectiveSource();
    if (AspectMode != VMR_ARMODE_LETTER_BOX || area.isEmpty() || source.isEmpty())
        return area;
    // The shown part keeps the shape it has on the display: the whole picture's display
    // shape scaled by the part's share of the picture.
    double shape = static_cast<double>(source.width()) / source.height();
    if (!AspectRatio.isEmpty() && !Native.isEmpty())
        shape *= (static_cast<double>(AspectRatio.width()) / AspectRatio.height()) /
                 (static_cast<double>(Native.width()) / Native.height());
    int width = area.width(), height = static_cast<int>(std::lround(width / shape));
    if (height > area.height()) {
        height = area.height();
        width = static_cast<int>(std::lround(height * shape));
    }
    return QRect(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2, width, height);
}

QRect TVideoGeometry::InComposition(const NORMALIZEDRECT &rect) const
{
    const QRect c = Composition();
    const auto x = [&](float f) { return c.left() + static_cast<int>(std::lround(f * c.width())); };
    const auto y = [&](float f) { return c.top() + static_cast<int>(std::lround(f * c.height())); };
    return QRect(QPoint(x(rect.left), y(rect.top)), QPoint(x(rect.right) - 1, y(rect.bottom) - 1));
}

QRect TVideoGeometry::Picture() const { return InComposition(Output); }

bool TVideoGeometry::WindowToVideo(QPoint window, QPoint *video) const
{
    const QRect picture = Picture(), source = EffectiveSource();
    if (picture.isEmpty() || source.isEmpty()) {
        *video = QPoint(0, 0);
        return false;
    }
    const double u = (window.x() - picture.left() + 0.5) / picture.width();
    const double v = (window.y() - picture.top() + 0.5) / picture.height();
    const bool inside = u >= 0 && u < 1 && v >= 0 && v < 1;
    const int x = source.left() + static_cast<int>(std::floor(u * source.width()));
    const int y = source.top() + static_cast<int>(std::floor(v * source.height()));
    *video = QPoint(std::clamp(x, source.left(), source.right()), std::clamp(y, source.top(), source.bottom()));
    return inside;
}
