// The thumbnail engine: everything pvr-thumbnailer does once its command line is read,
// built as a module of its own (pvr-thumbnailer-engine.so) that the program loads only
// when there is a picture to make. The engine brings the media libraries and their
// dependencies, well over a hundred shared libraries whose loading and symbol binding
// would otherwise be paid by every run, even one that only prints the help.
#pragma once

#include "ThumbnailOptions.h"

namespace thumbnailer {

// Makes what the options ask for and returns the exit status (0, or 1 with the reasons
// on standard error or in the summary).
int RunEngine(const TOptions &options);

} // namespace thumbnailer

// The module's entry point, looked up by this name.
extern "C" int pvr_thumbnailer_engine_run(const thumbnailer::TOptions *options);
