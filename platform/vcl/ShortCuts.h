// Keyboard shortcuts as the toolkit counts them: a virtual-key code in the low byte with
// scShift, scCtrl and scAlt above it, 0 for none. Their texts read "Ctrl+Alt+N", "F1",
// "Shift+Del"; a text that does not parse gives no shortcut.
#pragma once

#include "VirtualKeys.h"

#include <QString>
#include <cstdint>

namespace vcl {

using TShortCut = std::uint16_t;
constexpr TShortCut scNone = 0;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

TShortCut ShortCut(std::uint16_t Key, TShiftState Shift);
TShortCut TextToShortCut(const QString &Text);
QString ShortCutToText(TShortCut ShortCut);

} // namespace vcl
