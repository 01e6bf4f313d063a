// The command line of pvr-thumbnailer, in the style of the usual video thumbnailers:
//   -i FILE     input recording (required)
//   -o FILE     output picture (required); PNG unless its name ends in .jpg/.jpeg or -c says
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
    QString Input;
    QString Output;
    int BoxSize = 128;  // with ExactWidth/ExactHeight 0
    int ExactWidth = 0; // both non-zero for WxH
    int ExactHeight = 0;
    TPositionUnit Unit = TPositionUnit::Percent;
    double Position = 10; // percent, milliseconds or frames by Unit
    int Quality = 8;
    QString Format; // "png" or "jpeg"
    bool FilmStrip = false;
    bool Help = false;
};

// The options of `args` (without the program name), or none with the reason in `error`.
std::optional<TOptions> ParseOptions(const QStringList &args, QString &error);

// A position text of -t; none when it is not one.
bool ParsePosition(const QString &text, TPositionUnit &unit, double &value);

QString UsageText();

} // namespace thumbnailer
