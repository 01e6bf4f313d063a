// The disc CRC of DVD IDs: table-driven, reflected polynomial 0xEDB88320, started at 0 and
// never inverted (unlike the common CRC-32): "abc" gives 0xCA6598D0, no bytes give 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class TDiscCrc {
public:
    TDiscCrc(); // builds the table
    uint32_t Update(uint32_t Crc, const uint8_t *Data, size_t Length) const;
    uint32_t Of(const uint8_t *Data, size_t Length) const { return Update(0, Data, Length); }

private:
    std::array<uint32_t, 256> FTable;
};
