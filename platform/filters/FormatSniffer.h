// Recognises a container from the first bytes of a file, for the media type the file
// source offers. GUID_NULL when the bytes match no container it knows.
#pragma once

#include "com/Guid.h"

#include <cstddef>
#include <cstdint>

GUID SniffStreamSubtype(const std::uint8_t *data, std::size_t size);
