#include "ErrorText.h"

#include <utility>

namespace vcl {

namespace {

// Win32 error numbers, as they come wrapped in HRESULTs of the Win32 facility.
constexpr std::pair<std::uint16_t, const char *> kWin32Texts[] = {
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {4, "The system cannot open the file."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "Not enough memory resources are available to process this command."},
    {14, "Not enough memory resources are available to complete this operation."},
    {15, "The system cannot find the drive specified."},
    {21, "The device is not ready."},
    {32, "The process cannot access the file because it is being used by another process."},
    {38, "Reached the end of the file."},
    {80, "The file exists."},
    {87, "The parameter is incorrect."},
    {112, "There is not enough space on the disk."},
    {122, "The data area passed to a system call is too small."},
    {123, "The filename, directory name, or volume label syntax is incorrect."},
    {183, "Cannot create a file when that file already exists."},
    {1168, "Element not found."},
    {1170, "The property set specified does not exist on the object."},
    {1223, "The operation was canceled by the user."},
    {1460, "This operation returned because the timeout period expired."},
};

// Results of the other facilities.
constexpr std::pair<std::uint32_t, const char *> kHResultTexts[] = {
    {0x00000001, "The operation completed, with a false result."},
    {0x80004001, "Not implemented."},
    {0x80004002, "No such interface supported."},
    {0x80004003, "Invalid pointer."},
    {0x80004004, "Operation aborted."},
    {0x80004005, "Unspecified error."},
    {0x8000FFFF, "Catastrophic failure."},
    {0x80010106, "Cannot change thread mode after it is set."},
    {0x80010119, "Security must be initialized before any interfaces are marshalled or unmarshalled."},
    {0x80020005, "Type mismatch."},
    {0x80020008, "Bad variable type."},
    {0x80030002, "The file could not be found."},
    {0x80030003, "The path could not be found."},
    {0x80030005, "Access denied."},
    {0x8003001D, "A disk error occurred during a write operation."},
    {0x8003001E, "A disk error occurred during a read operation."},
    {0x80030020, "A lock violation has occurred."},
    {0x80030050, "The file already exists."},
    {0x80030070, "There is insufficient disk space to complete the operation."},
    {0x800300FB, "The file is not a valid compound file."},
    {0x800300FC, "The name is not valid."},
    {0x80030109, "The compound file is corrupt."},
    {0x80040110, "Class does not support aggregation."},
    {0x80040111, "The class factory cannot supply the requested class."},
    {0x80040154, "Class not registered."},
    {0x800401E3, "Operation unavailable."},
    {0x800401E4, "Invalid syntax."},
    {0x800401E5, "No object for moniker."},
    {0x800401F0, "CoInitialize has not been called."},
    {0x800401F3, "Invalid class string."},
    {0x80040200, "An invalid media type was specified."},
    {0x80040201, "An invalid media subtype was specified."},
    {0x80040204, "The pin is already connected."},
    {0x80040205, "The operation cannot be performed because the filter is active."},
    {0x80040206, "One of the specified pins supports no media types."},
    {0x80040207, "There is no common media type between these pins."},
    {0x80040208, "Two pins of the same direction cannot be connected together."},
    {0x80040209, "The operation cannot be performed because the pins are not connected."},
    {0x8004020A, "No sample buffer allocator is available."},
    {0x8004020B, "A run-time error occurred."},
    {0x80040213, "This object does not have a reference clock."},
    {0x80040215, "The required interface was not found."},
    {0x80040216, "An object or name was not found."},
    {0x80040217, "No combination of intermediate filters could be found to make the connection."},
    {0x80040218, "No combination of filters could be found to render the stream."},
    {0x80040219, "Could not change formats dynamically."},
    {0x80040223, "The state changed while waiting to process the sample."},
    {0x80040224, "The operation could not be performed because the filter is not stopped."},
    {0x80040225, "The operation could not be performed because the filter is not paused."},
    {0x80040226, "The operation could not be performed because the filter is not running."},
    {0x80040227, "The operation could not be performed because the filter is in the wrong state."},
    {0x80040229, "An invalid rectangle was specified."},
    {0x8004022A, "The sample was not accepted."},
    {0x8004022E, "A time-out has expired."},
    {0x8004022F, "The file format is invalid."},
    {0x80040231, "The filter graph is circular."},
    {0x80040240, "The media type of this file is not recognized."},
    {0x80040241, "The source filter for this file could not be loaded."},
    {0x80040243, "A file appeared to be incomplete."},
    {0x80040248, "An invalid media type was specified."},
    {0x80040255, "Cannot play back the video stream: no suitable decompressor could be found."},
    {0x80040256, "Cannot play back the audio stream: no audio hardware is available."},
    {0x8004025C, "Cannot play back the audio stream: the audio format is not supported."},
    {0x8004025D, "Cannot play back the video stream: the video format is not supported."},
    {0x8004025F, "The operation could not be performed because the filter is not in the filter graph."},
    {0x80040261, "This object does not support a time format."},
    {0x80040262, "This object is read-only."},
    {0x80040265, "The stream is not supported."},
    {0x80040276, "This operation is not allowed by the disc at this point."},
    {0x80040277, "This operation is not possible in the current domain of the disc."},
    {0x80040278, "The specified button is invalid or is not present at the current time."},
    {0x80040279, "The DVD graph is not ready."},
    {0x8004027A, "The DVD graph could not be rendered."},
    {0x8004027B, "The DVD graph could not be built because the decoders are missing or unsuitable."},
    {0x8004027D, "Copy protection failed."},
    {0x8004027F, "The time has expired."},
    {0x80040281, "The requested speed is not supported at this point of the disc."},
    {0x80040282, "The specified menu does not exist."},
    {0x80040283, "The command was cancelled by a later command."},
    {0x80040284, "The state data was saved by another version of the player."},
    {0x80040285, "The state data is corrupt."},
    {0x80040286, "The state data was saved for another disc."},
    {0x80040287, "The region of the disc is not permitted by the player."},
    {0x80040288, "The requested attributes do not exist."},
    {0x80040289, "No group of pictures is available for the requested position."},
    {0x8004028A, "The disc is not a valid DVD."},
    {0x8004028B, "There is no information to resume playback from."},
};

constexpr std::uint32_t kWin32Facility = 7;

} // namespace

QString SysErrorMessage(std::int32_t code)
{
    const auto bits = static_cast<std::uint32_t>(code);
    if ((bits >> 16) == (0x8000 | kWin32Facility)) {
        for (const auto &[number, text] : kWin32Texts) {
            if (number == (bits & 0xFFFF))
                return QString::fromLatin1(text);
        }
    }
    for (const auto &[value, text] : kHResultTexts) {
        if (value == bits)
            return QString::fromLatin1(text);
    }
    if (code >= 0) // S_OK and the other successes
        return QStringLiteral("The operation completed successfully.");
    return QStringLiteral("Unknown error.");
}

} // namespace vcl
