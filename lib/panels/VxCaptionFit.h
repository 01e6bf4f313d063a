// Caption texts of the recording thumbnails: a file name cut with "..." to fit under its
// picture, and the scrolling (marquee) text shown for the selected item when its name
// had to be cut. Pure; text widths come from the caller (the caption's font).
#pragma once

#include <QString>
#include <functional>

namespace VxCaption {

using TTextWidth = std::function<int(const QString &text)>;

// The file name without folder and extension ("/rec/News.ts" -> "News").
QString DisplayName(const QString &fileName);

// The name when its width is below Width; otherwise its longest start (trying from a
// guess a few characters beyond the proportional length down) that, followed by "...",
// is narrower than Width. Empty when not even "..." fits.
QString FittedCaption(const QString &name, int width, const TTextWidth &textWidth);

// The marquee text at Offset: the name from character Offset on (offsets 0 and 1 both
// start at the first character), a space, the name again, cut at the end until it is
// narrower than Width (at least one character always goes).
QString MarqueeCaption(const QString &name, int offset, int width, const TTextWidth &textWidth);

// The offset after Offset: 0, 1, ... up to length + 1, then 0 again.
int NextMarqueeOffset(int offset, int nameLength);

} // namespace VxCaption
