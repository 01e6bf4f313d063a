// A consistency check of a volume's navigation data before libdvdnav runs it: libdvdnav
// stops the whole program on an assertion when the title table or a navigation command
// names a title, title set or chapter that does not exist. Such a volume is refused as
// damaged instead. Button commands, which come with the video, are not covered.
#pragma once

#include "DvdVolume.h"

namespace dvd {

// True when every title of the title table and every jump in the program chains' commands
// names something the volume holds. `where` receives the information file at fault.
bool NavigationConsistent(TDvdVolume &volume, QString *where);

} // namespace dvd
