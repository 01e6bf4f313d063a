#include "FilmStrip.h"

#include <QPainter>
#include <algorithm>

namespace thumbnailer {

void DrawFilmStrip(QImage &picture)
{
    const int band = std::max(4, picture.width() / 16);
    const int hole = std::max(2, band / 2);
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    for (int x : {0, picture.width() - band}) {
        painter.fillRect(x, 0, band, picture.height(), QColor(24, 24, 24));
        for (int y = hole / 2; y + hole <= picture.height(); y += hole * 2)
            painter.fillRect(x + (band - hole) / 2, y, hole, hole, QColor(230, 230, 230));
    }
}

} // namespace thumbnailer
