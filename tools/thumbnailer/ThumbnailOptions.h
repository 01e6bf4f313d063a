// The command line of pvr-thumbnailer, in the style of the usual video thumbnailers:
//   -i FILE     input recording (may be given more than once: then -o names a folder)
//   -d FOLDER   every recording in FOLDER (then -o names a folder)
//   -o PATH     output picture; PNG unless its name ends in .jpg/.jpeg or -c says. With
//               several inputs, the folder of the pictures, one named FILE.png (or .jpg)
//               for each input file name
//   --cache     write into the desktop's thumbnail cache instead of -o (PNG only)
//   -j N        workers making thumbnails side by side (default: the number of processors)
//   -s SIZE     N: fit into N x N keeping the frame's proportions (0: the frame's own size);
//               WxH: exactly that size (default 128)
//   -t POS      N% of the duration, seconds (12, 12.5, 12.5s, mm:ss, hh:mm:ss) or frames
//               (250f) (default 10%)
//   -q N        JPEG quality 0 (worst) .. 10 (best) (default 8)
//   -c FORMAT   png or jpeg, whatever the output's name says
//   -f          draw a film strip along the sides
//   -h          this help
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace thumbnailer {

enum class TPositionUnit { Percent, Milliseconds, Frames };

struct TOptions {
    QStringList Inputs;
    QString Folder; // -d
    QString Output; // a picture, or a folder when Many()
    bool Cache = false;
    int Jobs = 0;       // 0: the number of processors
    int BoxSize = 128;  // with ExactWidth/ExactHeight 0
    int ExactWidth = 0; // both non-zero for WxH
    int ExactHeight = 0;
    TPositionUnit Unit = TPositionUnit::Percent;
    double Position = 10; // percent, milliseconds or frames by Unit
    int Quality = 8;
    QString Format; // "png" or "jpeg"
    bool FilmStrip = false;
    bool Help = false;

    // More than one picture may come of this command line: a folder, several inputs, or
    // the cache (which names each picture itself).
    bool Many() const { return !Folder.isEmpty() || Inputs.size() > 1; }
};

// The options of `args` (without the program name), or none with the reason in `error`.
std::optional<TOptions> ParseOptions(const QStringList &args, QString &error);

// A position text of -t; none when it is not one.
bool ParsePosition(const QString &text, TPositionUnit &unit, double &value);

QString UsageText();

} // namespace thumbnailer
