// Registration of the DVD filters: the navigator, the DVD decoders and the DVD graph
// builder. Done when the library loads; the function makes it explicit for programs.
#pragma once

void RegisterDvdFilters();
