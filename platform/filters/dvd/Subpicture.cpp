#include "Subpicture.h"

#include <algorithm>

namespace dvd {

namespace {

// One field's run-length coded lines, read nibble by nibble.
class TNibbleReader {
public:
    TNibbleReader(const std::uint8_t *data, std::size_t size, std::size_t offset)
        : FData(data), FSize(size), FPosition(offset * 2)
    {
    }
    bool AtEnd() const { return FPosition / 2 >= FSize; }
    unsigned Next()
    {
        if (AtEnd())
            return 0;
        const std::uint8_t byte = FData[FPosition / 2];
        const unsigned nibble = (FPosition & 1) ? byte & 0x0F : byte >> 4;
        ++FPosition;
        return nibble;
    }
    void AlignToByte() { FPosition = (FPosition + 1) & ~std::size_t(1); }

private:
    const std::uint8_t *FData;
    std::size_t FSize;
    std::size_t FPosition; // in nibbles
};

void DecodeLine(TNibbleReader &reader, std::uint8_t *line, int width)
{
    int x = 0;
    while (x < width && !reader.AtEnd()) {
        unsigned code = reader.Next();
        if (code < 0x4) {
            code = (code << 4) | reader.Next();
            if (code < 0x10) {
                code = (code << 4) | reader.Next();
                if (code < 0x40)
                    code = (code << 4) | reader.Next();
            }
        }
        const unsigned kind = code & 3;
        int run = static_cast<int>(code >> 2);
        if (run == 0)
            run = width - x; // to the end of the line
        run = std::min(run, width - x);
        std::fill_n(line + x, run, static_cast<std::uint8_t>(kind));
        x += run;
    }
    reader.AlignToByte();
}

std::uint8_t Blend(std::uint8_t under, std::uint8_t over, int alpha16)
{
    return static_cast<std::uint8_t>((under * (16 - alpha16) + over * alpha16 + 8) / 16);
}

int Alpha16(std::uint8_t contrast) { return contrast == 0 ? 0 : contrast + 1; }

} // namespace

bool DecodeSubpicture(const std::uint8_t *unit, std::size_t size, REFERENCE_TIME start, TSubpicture &out)
{
    if (size < 4)
        return false;
    const std::size_t total = std::min<std::size_t>(size, (std::size_t(unit[0]) << 8) | unit[1]);
    std::size_t sequence = (std::size_t(unit[2]) << 8) | unit[3];
    TSubpicture sub;
    sub.Start = start;
    std::size_t topField = 0, bottomField = 0;
    bool hasArea = false, hasFields = false;
    // Each control sequence: its delay (in 1024/90000 s), the next one's offset, commands.
    for (int guard = 0; guard < 64 && sequence + 4 <= total; ++guard) {
        const REFERENCE_TIME delay = ((REFERENCE_TIME(unit[sequence]) << 8) | unit[sequence + 1]) * 1024 * 1000 / 9;
        const std::size_t next = (std::size_t(unit[sequence + 2]) << 8) | unit[sequence + 3];
        std::size_t p = sequence + 4;
        bool end = false;
        while (p < total && !end) {
            switch (unit[p++]) {
            case 0x00: sub.Forced = true; break;
            case 0x01: break;
            case 0x02: sub.Stop = start + delay; break;
            case 0x03:
                if (p + 2 > total)
                    return false;
                sub.Colour[3] = unit[p] >> 4, sub.Colour[2] = unit[p] & 0x0F;
                sub.Colour[1] = unit[p + 1] >> 4, sub.Colour[0] = unit[p + 1] & 0x0F;
                p += 2;
                break;
            case 0x04:
                if (p + 2 > total)
                    return false;
                sub.Contrast[3] = unit[p] >> 4, sub.Contrast[2] = unit[p] & 0x0F;
                sub.Contrast[1] = unit[p + 1] >> 4, sub.Contrast[0] = unit[p + 1] & 0x0F;
                p += 2;
                break;
            case 0x05: {
                if (p + 6 > total)
                    return false;
                const int x1 = (unit[p] << 4) | (unit[p + 1] >> 4);
                const int x2 = ((unit[p + 1] & 0x0F) << 8) | unit[p + 2];
                const int y1 = (unit[p + 3] << 4) | (unit[p + 4] >> 4);
                const int y2 = ((unit[p + 4] & 0x0F) << 8) | unit[p + 5];
                sub.Left = x1;
                sub.Top = y1;
                sub.Width = x2 - x1 + 1;
                sub.Height = y2 - y1 + 1;
                hasArea = sub.Width > 0 && sub.Height > 0;
                p += 6;
                break;
            }
            case 0x06:
                if (p + 4 > total)
                    return false;
                topField = (std::size_t(unit[p]) << 8) | unit[p + 1];
                bottomField = (std::size_t(unit[p + 2]) << 8) | unit[p + 3];
                hasFields = true;
                p += 4;
                break;
            case 0x07: { // colour and contrast changes within the area: skipped
                if (p + 2 > total)
                    return false;
                p += (std::size_t(unit[p]) << 8) | unit[p + 1];
                break;
            }
            case 0xFF: end = true; break;
            default: return false;
            }
        }
        if (next == sequence)
            break;
        sequence = next;
    }
    if (!hasArea || !hasFields || topField >= total || bottomField >= total)
        return false;
    sub.Pixels.assign(std::size_t(sub.Width) * std::size_t(sub.Height), 0);
    TNibbleReader top(unit, total, topField), bottom(unit, total, bottomField);
    for (int y = 0; y < sub.Height; ++y)
        DecodeLine(y % 2 ? bottom : top, sub.Pixels.data() + std::size_t(y) * std::size_t(sub.Width), sub.Width);
    out = std::move(sub);
    return true;
}

void BlendSubpicture(AVFrame *frame, const TSubpicture &sub, const TSubpictureControl &control)
{
    const bool highlight = control.Button != 0;
    std::uint8_t hlColour[4], hlContrast[4];
    for (int i = 0; i < 4; ++i) {
        hlColour[i] = (control.ColourContrast >> (16 + 4 * i)) & 0x0F;
        hlContrast[i] = (control.ColourContrast >> (4 * i)) & 0x0F;
    }
    const int right = std::min(frame->width, sub.Left + sub.Width);
    const int bottom = std::min(frame->height, sub.Top + sub.Height);
    for (int y = std::max(0, sub.Top); y < bottom; ++y) {
        const std::uint8_t *kinds = sub.Pixels.data() + std::size_t(y - sub.Top) * std::size_t(sub.Width);
        std::uint8_t *luma = frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0];
        std::uint8_t *cb = frame->data[1] + std::ptrdiff_t(y / 2) * frame->linesize[1];
        std::uint8_t *cr = frame->data[2] + std::ptrdiff_t(y / 2) * frame->linesize[2];
        for (int x = std::max(0, sub.Left); x < right; ++x) {
            const unsigned kind = kinds[x - sub.Left];
            const bool inButton = highlight && x >= control.Left && x <= control.Right && y >= control.Top &&
                                  y <= control.Bottom;
            const int alpha = Alpha16(inButton ? hlContrast[kind] : sub.Contrast[kind]);
            if (alpha == 0)
                continue;
            const std::uint32_t yCrCb = control.Palette[(inButton ? hlColour[kind] : sub.Colour[kind]) & 0x0F];
            luma[x] = Blend(luma[x], static_cast<std::uint8_t>(yCrCb >> 16), alpha);
            if ((x & 1) == 0 && (y & 1) == 0) {
                cr[x / 2] = Blend(cr[x / 2], static_cast<std::uint8_t>(yCrCb >> 8), alpha);
                cb[x / 2] = Blend(cb[x / 2], static_cast<std::uint8_t>(yCrCb), alpha);
            }
        }
    }
}

} // namespace dvd
