#include "base/ProgramInfo.h"

#include <cstdio>
#include <cstring>

std::optional<int> AnswerHelpOrVersion(int argc, char **argv, const TProgramInfo &info)
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        if (!help && std::strcmp(argv[i], "--version") != 0)
            continue;
        if (help)
            std::fputs(info.Help, stdout);
        else
            std::printf("%s %s\n", info.Name, info.Version);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    return std::nullopt;
}
