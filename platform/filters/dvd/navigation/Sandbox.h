// What the navigation process gives up before it reads a disc: new privileges, the
// network, starting programs, and writing files. Bad tables can then make libdvdread or
// libdvdnav crash or loop, but never do anything else.
#pragma once

namespace dvd::navigation {

// False when the kernel refused a part (the process should not go on then).
bool EnterSandbox();

} // namespace dvd::navigation
