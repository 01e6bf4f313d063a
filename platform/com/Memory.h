// The task allocator: blocks that one side of an interface allocates and the other frees
// (strings returned by GetDisplayName, BSTR buffers, Stat names, page arrays).
#pragma once

#include <cstddef>

// Never null for a size of 0 (a distinct block, as on Windows); null when memory runs out.
void *CoTaskMemAlloc(std::size_t size);
void *CoTaskMemRealloc(void *block, std::size_t size);
// Null is allowed and ignored.
void CoTaskMemFree(void *block);
