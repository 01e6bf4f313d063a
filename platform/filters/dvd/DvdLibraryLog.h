// The loggers handed to libdvdread (DVDOpen2) and libdvdnav (dvdnav_open2): their own
// messages, which name a damaged table or an unreadable block, go into the trace as lines
// of the category dvd ("libdvdread error: ..."), and nowhere else. Safe from any thread.
#pragma once

#include "LibDvdnav.h"

namespace dvd {

extern const dvd_logger_cb kDvdReadLogger;
extern const dvdnav_logger_cb kDvdNavLogger;

} // namespace dvd
