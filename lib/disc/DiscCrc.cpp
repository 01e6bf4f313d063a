#include "DiscCrc.h"

TDiscCrc::TDiscCrc()
{
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        FTable[i] = c;
    }
}

uint32_t TDiscCrc::Update(uint32_t Crc, const uint8_t *Data, size_t Length) const
{
    for (size_t i = 0; i < Length; ++i)
        Crc = FTable[(Crc ^ Data[i]) & 0xFF] ^ (Crc >> 8);
    return Crc;
}
