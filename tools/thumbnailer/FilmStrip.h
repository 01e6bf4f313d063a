// Film-strip decoration of a thumbnail: a dark band with sprocket holes along the left and
// right edges, so file managers show videos apart from pictures.
#pragma once

#include <QImage>

namespace thumbnailer {

void DrawFilmStrip(QImage &picture);

} // namespace thumbnailer
