// --help and --version, answered before a program starts anything else: no display, no
// window, no media library is touched, so the GUI programs print to the terminal and end,
// and the manual pages are made from the same text (help2man runs the built programs).
#pragma once

#include <optional>

struct TProgramInfo {
    const char *Name;    // the program's file name, "navidisc"
    const char *Version; // "1.0.0.0"
    // The --help text: a "Usage:" line, a sentence on what the program does, then its
    // options, each on a line of its own starting with two spaces and the option.
    const char *Help;
};

// When an argument before any "--" is --help, -h or --version, prints the help text or
// "<name> <version>" to stdout and gives exit status 0 (1 when stdout cannot be written);
// nothing otherwise.
std::optional<int> AnswerHelpOrVersion(int argc, char **argv, const TProgramInfo &info);

// The options every program has, for the end of its --help text.
#define PVR_HELP_COMMON_OPTIONS                                                                      \
    "  --trace CATEGORIES   write what the program does to stderr, for the categories named\n"      \
    "                       (comma-separated, or all; PVR_TRACE in the environment does the same)\n" \
    "  -h, --help           show this help and exit\n"                                            \
    "      --version        show the version and exit\n"
