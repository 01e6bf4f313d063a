// libdvdnav and libdvdread, declared inside namespace dvdlib. Their menu and domain
// constants carry the same names as the ones of the DVD interfaces (DVD_MENU_Title,
// DVD_DOMAIN_FirstPlay...) with other values, so the libraries' names stay qualified.
// The C functions keep their linkage; only the names move.
#pragma once

#include <inttypes.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/types.h>

namespace dvdlib {
extern "C" {
#include <dvdnav/dvdnav.h>
#include <dvdread/ifo_read.h>
#include <dvdread/nav_read.h>
#include <dvdread/dvd_udf.h>
}
} // namespace dvdlib

#include "dshow/DvdInterfaces.h"

namespace dvd {
using namespace dvdlib;
// Where both name a constant, the DVD interfaces' one is meant here unless qualified.
using ::DVD_DOMAIN_FirstPlay;
using ::DVD_MENU_Angle;
using ::DVD_MENU_Audio;
using ::DVD_MENU_Root;
using ::DVD_MENU_Subpicture;
using ::DVD_MENU_Title;
} // namespace dvd
