// LoadLibrary / GetProcAddress / FreeLibrary over dlopen, for the libraries programs bind
// at run time by their Windows names. A name ending in ".dll" stands for the same name
// ending in ".so"; a name without a folder is looked up beside the running executable
// first (where Windows looks first), then on the usual library path.
#pragma once

#include <QString>

namespace vcl {

using HMODULE = void *;

// nullptr when the library is missing or cannot be loaded (all its symbols are bound at
// load time, so a library that loads has everything it needs).
HMODULE LoadLibrary(const QString &name);
// nullptr when the library has no such symbol.
void *GetProcAddress(HMODULE module, const char *name);
void FreeLibrary(HMODULE module);

} // namespace vcl
