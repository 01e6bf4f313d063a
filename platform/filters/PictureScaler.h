// Turns one decoded picture, as the stock video decoders deliver it (a raw video type and
// its sample bytes), into an RGB32 picture of the size asked for: libswscale converts and
// scales in one call from the decoded planes, without a full-size RGB picture in between.
// Used by programs that keep a small picture of a frame (thumbnails).
#pragma once

#include "dshow/MediaType.h"

#include <QImage>
#include <cstddef>
#include <memory>

class TPictureScaler {
public:
    TPictureScaler();
    ~TPictureScaler();
    TPictureScaler(const TPictureScaler &) = delete;
    TPictureScaler &operator=(const TPictureScaler &) = delete;

    // The pictures to come are of `type`; false when it is no raw video type of the stock
    // decoders.
    bool SetInputType(const TMediaType &type);
    // The picture in `data` (one sample of the input type) at width x height; a null
    // picture when the sample is short or the conversion fails.
    QImage Scale(const BYTE *data, std::size_t size, int width, int height);

private:
    struct TState;
    std::unique_ptr<TState> F;
};
