#include "ThumbnailOptions.h"

#include "base/ProgramInfo.h"

#include <QRegularExpression>

namespace thumbnailer {

bool ParsePosition(const QString &text, TPositionUnit &unit, double &value)
{
    bool ok = false;
    if (text.endsWith(u'%')) {
        value = text.chopped(1).toDouble(&ok);
        unit = TPositionUnit::Percent;
        return ok && value >= 0 && value <= 100;
    }
    if (text.endsWith(u'f')) {
        const qlonglong frames = text.chopped(1).toLongLong(&ok);
        unit = TPositionUnit::Frames;
        value = static_cast<double>(frames);
        return ok && frames >= 0;
    }
    static const QRegularExpression clock(QStringLiteral("^(?:(\\d+):)?(\\d+):(\\d+(?:\\.\\d+)?)$"));
    const QRegularExpressionMatch m = clock.match(text);
    double seconds;
    if (m.hasMatch()) {
        seconds = m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 + m.captured(3).toDouble();
        ok = true;
    } else {
        seconds = (text.endsWith(u's') ? text.chopped(1) : text).toDouble(&ok);
    }
    unit = TPositionUnit::Milliseconds;
    value = seconds * 1000;
    return ok && seconds >= 0;
}

std::optional<TOptions> ParseOptions(const QStringList &args, QString &error)
{
    TOptions options;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == "-h" || arg == "--help") {
            options.Help = true;
            return options;
        }
        if (arg == "-f" || arg == "--cache") {
            (arg == "-f" ? options.FilmStrip : options.Cache) = true;
            continue;
        }
        static const QStringList valued{"-i", "-d", "-o", "-j", "-s", "-t", "-q", "-c"};
        if (!valued.contains(arg)) {
            error = QStringLiteral("unknown option %1").arg(arg);
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = QStringLiteral("%1 needs a value").arg(arg);
            return std::nullopt;
        }
        const QString value = args[++i];
        bool ok = true;
        if (arg == "-i") {
            options.Inputs << value;
        } else if (arg == "-d") {
            ok = options.Folder.isEmpty() && !value.isEmpty();
            options.Folder = value;
        } else if (arg == "-o") {
            options.Output = value;
        } else if (arg == "-j") {
            options.Jobs = value.toInt(&ok);
            ok = ok && options.Jobs > 0;
        } else if (arg == "-s") {
            static const QRegularExpression exact(QStringLiteral("^(\\d+)x(\\d+)$"));
            if (const QRegularExpressionMatch m = exact.match(value); m.hasMatch()) {
                options.ExactWidth = m.captured(1).toInt();
                options.ExactHeight = m.captured(2).toInt();
                ok = options.ExactWidth > 0 && options.ExactHeight > 0;
            } else {
                options.BoxSize = value.toInt(&ok);
                ok = ok && options.BoxSize >= 0;
            }
        } else if (arg == "-t") {
            ok = ParsePosition(value, options.Unit, options.Position);
        } else if (arg == "-q") {
            options.Quality = value.toInt(&ok);
            ok = ok && options.Quality >= 0 && options.Quality <= 10;
        } else if (arg == "-c") {
            options.Format = value.toLower() == "jpg" ? QStringLiteral("jpeg") : value.toLower();
            ok = options.Format == "png" || options.Format == "jpeg";
        }
        if (!ok) {
            error = QStringLiteral("bad value for %1: %2").arg(arg, value);
            return std::nullopt;
        }
    }
    if (options.Inputs.isEmpty() && options.Folder.isEmpty()) {
        error = QStringLiteral("-i or -d is needed");
        return std::nullopt;
    }
    if (options.Cache) {
        // The cache holds PNG pictures in boxes of its own sizes, named after the input.
        if (!options.Output.isEmpty() || options.ExactWidth > 0 || options.Format == "jpeg" || options.BoxSize == 0) {
            error = QStringLiteral("--cache names its own PNG pictures: it takes neither -o, -c jpeg, -s WxH nor -s 0");
            return std::nullopt;
        }
        options.Format = QStringLiteral("png");
    } else if (options.Output.isEmpty()) {
        error = QStringLiteral("-o (or --cache) is needed");
        return std::nullopt;
    }
    if (options.Format.isEmpty()) {
        const QString lower = options.Many() ? QString() : options.Output.toLower();
        options.Format = lower.endsWith(".jpg") || lower.endsWith(".jpeg") ? QStringLiteral("jpeg") : QStringLiteral("png");
    }
    return options;
}

QString UsageText()
{
    return QStringLiteral(
        "Usage: pvr-thumbnailer -i INPUT -o OUTPUT [-s SIZE] [-t POSITION] [-q QUALITY] [-c FORMAT] [-f]\n"
        "  or:  pvr-thumbnailer {-d FOLDER | -i INPUT...} {-o OUTFOLDER | --cache} [-j JOBS] [options]\n"
        "Writes a thumbnail of one frame of a recording, for file managers and scripts, or\n"
        "thumbnails of many recordings at once.\n"
        "\n"
        "Options:\n"
        "  -i INPUT     the recording (more than one: -o names a folder)\n"
        "  -d FOLDER    every recording in FOLDER\n"
        "  -o OUTPUT    the picture to write (PNG, or JPEG for .jpg/.jpeg names); with -d or\n"
        "               several inputs the folder for them, each named after its input\n"
        "  --cache      write PNG pictures into the desktop's thumbnail cache instead, skipping\n"
        "               inputs whose cached picture is current\n"
        "  -j JOBS      thumbnails made side by side with -d or several inputs (default: one\n"
        "               for each processor)\n"
        "  -s SIZE      N to fit into N x N keeping proportions (0: the frame's size), or WxH (default 128)\n"
        "  -t POSITION  N% of the duration, seconds (12.5, 12.5s, mm:ss, hh:mm:ss) or frames (250f)\n"
        "               (default 10%)\n"
        "  -q QUALITY   JPEG quality 0..10 (default 8)\n"
        "  -c FORMAT    png or jpeg\n"
        "  -f           film strip along the sides\n"
        PVR_HELP_COMMON_OPTIONS
        "\n"
        "Exit status: 0 written, 1 no thumbnail (unreadable input, no frame there, output not\n"
        "written), 2 wrong usage; with several inputs each gets its status in the summary and\n"
        "the run ends with 1 when any input got 1\n");
}

} // namespace thumbnailer
