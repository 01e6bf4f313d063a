// Windows virtual-key codes and shift states made from Qt key events. One table maps Qt
// keys to codes: letters are 65..90 whatever the shift state, the main keyboard's digits
// 48..57 (also when Shift turned them into punctuation on a US layout), and keys that Qt
// reports with the keypad modifier take the numeric keypad's codes.
#pragma once

#include "Types.h"

#include <Qt>
#include <cstdint>

class QKeyEvent;

namespace vcl {

enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateFlag>;

constexpr std::uint16_t VK_BACK = 8;
constexpr std::uint16_t VK_TAB = 9;
constexpr std::uint16_t VK_CLEAR = 12;
constexpr std::uint16_t VK_RETURN = 13;
constexpr std::uint16_t VK_SHIFT = 16;
constexpr std::uint16_t VK_CONTROL = 17;
constexpr std::uint16_t VK_MENU = 18;
constexpr std::uint16_t VK_PAUSE = 19;
constexpr std::uint16_t VK_CAPITAL = 20;
constexpr std::uint16_t VK_ESCAPE = 27;
constexpr std::uint16_t VK_SPACE = 32;
constexpr std::uint16_t VK_PRIOR = 33;
constexpr std::uint16_t VK_NEXT = 34;
constexpr std::uint16_t VK_END = 35;
constexpr std::uint16_t VK_HOME = 36;
constexpr std::uint16_t VK_LEFT = 37;
constexpr std::uint16_t VK_UP = 38;
constexpr std::uint16_t VK_RIGHT = 39;
constexpr std::uint16_t VK_DOWN = 40;
constexpr std::uint16_t VK_SNAPSHOT = 44;
constexpr std::uint16_t VK_INSERT = 45;
constexpr std::uint16_t VK_DELETE = 46;
constexpr std::uint16_t VK_LWIN = 91;
constexpr std::uint16_t VK_APPS = 93;
constexpr std::uint16_t VK_NUMPAD0 = 96;
constexpr std::uint16_t VK_MULTIPLY = 106;
constexpr std::uint16_t VK_ADD = 107;
constexpr std::uint16_t VK_SUBTRACT = 109;
constexpr std::uint16_t VK_DECIMAL = 110;
constexpr std::uint16_t VK_DIVIDE = 111;
constexpr std::uint16_t VK_F1 = 112;
constexpr std::uint16_t VK_F12 = 123;
constexpr std::uint16_t VK_NUMLOCK = 144;
constexpr std::uint16_t VK_SCROLL = 145;
constexpr std::uint16_t VK_OEM_1 = 186;
constexpr std::uint16_t VK_OEM_PLUS = 187;
constexpr std::uint16_t VK_OEM_COMMA = 188;
constexpr std::uint16_t VK_OEM_MINUS = 189;
constexpr std::uint16_t VK_OEM_PERIOD = 190;
constexpr std::uint16_t VK_OEM_2 = 191;
constexpr std::uint16_t VK_OEM_3 = 192;
constexpr std::uint16_t VK_OEM_4 = 219;
constexpr std::uint16_t VK_OEM_5 = 220;
constexpr std::uint16_t VK_OEM_6 = 221;
constexpr std::uint16_t VK_OEM_7 = 222;

// 0 for keys without a code.
std::uint16_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
std::uint16_t VirtualKeyFromEvent(const QKeyEvent &event);
// The Qt key of a code (the first in the table), Qt::Key_unknown when there is none;
// keypad codes come with Qt::KeypadModifier in keypad.
int QtKeyFromVirtualKey(std::uint16_t vk, bool *keypad = nullptr);

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

} // namespace vcl
