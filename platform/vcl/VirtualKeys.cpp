#include "VirtualKeys.h"

#include <QKeyEvent>
#include <array>

namespace vcl {

namespace {

struct TKeyEntry {
    int qtKey;
    bool keypad; // matches only keys reported with the keypad modifier
    std::uint16_t vk;
};

// Keys whose Qt code is not simply the virtual-key code. Keypad rows come first so a
// keypad key finds its own code before the main keyboard's.
constexpr std::array kKeyTable = {
    TKeyEntry{Qt::Key_0, true, 96}, TKeyEntry{Qt::Key_1, true, 97}, TKeyEntry{Qt::Key_2, true, 98},
    TKeyEntry{Qt::Key_3, true, 99}, TKeyEntry{Qt::Key_4, true, 100}, TKeyEntry{Qt::Key_5, true, 101},
    TKeyEntry{Qt::Key_6, true, 102}, TKeyEntry{Qt::Key_7, true, 103}, TKeyEntry{Qt::Key_8, true, 104},
    TKeyEntry{Qt::Key_9, true, 105}, TKeyEntry{Qt::Key_Asterisk, true, VK_MULTIPLY},
    TKeyEntry{Qt::Key_Plus, true, VK_ADD}, TKeyEntry{Qt::Key_Minus, true, VK_SUBTRACT},
    TKeyEntry{Qt::Key_Period, true, VK_DECIMAL}, TKeyEntry{Qt::Key_Comma, true, VK_DECIMAL},
    TKeyEntry{Qt::Key_Slash, true, VK_DIVIDE}, TKeyEntry{Qt::Key_Clear, true, VK_CLEAR},
    TKeyEntry{Qt::Key_Enter, true, VK_RETURN},

    TKeyEntry{Qt::Key_Backspace, false, VK_BACK}, TKeyEntry{Qt::Key_Tab, false, VK_TAB},
    TKeyEntry{Qt::Key_Backtab, false, VK_TAB}, TKeyEntry{Qt::Key_Clear, false, VK_CLEAR},
    TKeyEntry{Qt::Key_Return, false, VK_RETURN}, TKeyEntry{Qt::Key_Enter, false, VK_RETURN},
    TKeyEntry{Qt::Key_Shift, false, VK_SHIFT}, TKeyEntry{Qt::Key_Control, false, VK_CONTROL},
    TKeyEntry{Qt::Key_Alt, false, VK_MENU}, TKeyEntry{Qt::Key_AltGr, false, VK_MENU},
    TKeyEntry{Qt::Key_Pause, false, VK_PAUSE}, TKeyEntry{Qt::Key_CapsLock, false, VK_CAPITAL},
    TKeyEntry{Qt::Key_Escape, false, VK_ESCAPE}, TKeyEntry{Qt::Key_Space, false, VK_SPACE},
    TKeyEntry{Qt::Key_PageUp, false, VK_PRIOR}, TKeyEntry{Qt::Key_PageDown, false, VK_NEXT},
    TKeyEntry{Qt::Key_End, false, VK_END}, TKeyEntry{Qt::Key_Home, false, VK_HOME},
    TKeyEntry{Qt::Key_Left, false, VK_LEFT}, TKeyEntry{Qt::Key_Up, false, VK_UP},
    TKeyEntry{Qt::Key_Right, false, VK_RIGHT}, TKeyEntry{Qt::Key_Down, false, VK_DOWN},
    TKeyEntry{Qt::Key_Print, false, VK_SNAPSHOT}, TKeyEntry{Qt::Key_Insert, false, VK_INSERT},
    TKeyEntry{Qt::Key_Delete, false, VK_DELETE}, TKeyEntry{Qt::Key_Meta, false, VK_LWIN},
    TKeyEntry{Qt::Key_Super_L, false, VK_LWIN}, TKeyEntry{Qt::Key_Super_R, false, 92},
    TKeyEntry{Qt::Key_Menu, false, VK_APPS}, TKeyEntry{Qt::Key_NumLock, false, VK_NUMLOCK},
    TKeyEntry{Qt::Key_ScrollLock, false, VK_SCROLL},
    // Shifted digits of a US keyboard keep the digit's code.
    TKeyEntry{Qt::Key_ParenRight, false, '0'}, TKeyEntry{Qt::Key_Exclam, false, '1'},
    TKeyEntry{Qt::Key_At, false, '2'}, TKeyEntry{Qt::Key_NumberSign, false, '3'},
    TKeyEntry{Qt::Key_Dollar, false, '4'}, TKeyEntry{Qt::Key_Percent, false, '5'},
    TKeyEntry{Qt::Key_AsciiCircum, false, '6'}, TKeyEntry{Qt::Key_Ampersand, false, '7'},
    TKeyEntry{Qt::Key_Asterisk, false, '8'}, TKeyEntry{Qt::Key_ParenLeft, false, '9'},
    // Punctuation keys, plain and shifted.
    TKeyEntry{Qt::Key_Semicolon, false, VK_OEM_1}, TKeyEntry{Qt::Key_Colon, false, VK_OEM_1},
    TKeyEntry{Qt::Key_Equal, false, VK_OEM_PLUS}, TKeyEntry{Qt::Key_Plus, false, VK_OEM_PLUS},
    TKeyEntry{Qt::Key_Comma, false, VK_OEM_COMMA}, TKeyEntry{Qt::Key_Less, false, VK_OEM_COMMA},
    TKeyEntry{Qt::Key_Minus, false, VK_OEM_MINUS}, TKeyEntry{Qt::Key_Underscore, false, VK_OEM_MINUS},
    TKeyEntry{Qt::Key_Period, false, VK_OEM_PERIOD}, TKeyEntry{Qt::Key_Greater, false, VK_OEM_PERIOD},
    TKeyEntry{Qt::Key_Slash, false, VK_OEM_2}, TKeyEntry{Qt::Key_Question, false, VK_OEM_2},
    TKeyEntry{Qt::Key_QuoteLeft, false, VK_OEM_3}, TKeyEntry{Qt::Key_AsciiTilde, false, VK_OEM_3},
    TKeyEntry{Qt::Key_BracketLeft, false, VK_OEM_4}, TKeyEntry{Qt::Key_BraceLeft, false, VK_OEM_4},
    TKeyEntry{Qt::Key_Backslash, false, VK_OEM_5}, TKeyEntry{Qt::Key_Bar, false, VK_OEM_5},
    TKeyEntry{Qt::Key_BracketRight, false, VK_OEM_6}, TKeyEntry{Qt::Key_BraceRight, false, VK_OEM_6},
    TKeyEntry{Qt::Key_Apostrophe, false, VK_OEM_7}, TKeyEntry{Qt::Key_QuoteDbl, false, VK_OEM_7},
};

} // namespace

std::uint16_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    for (const TKeyEntry &e : kKeyTable)
        if (e.qtKey == qtKey && (!e.keypad || keypad))
            return e.vk;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<std::uint16_t>(qtKey); // 'A'..'Z'
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<std::uint16_t>(qtKey); // '0'..'9'
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<std::uint16_t>(VK_F1 + (qtKey - Qt::Key_F1));
    return 0;
}

std::uint16_t VirtualKeyFromEvent(const QKeyEvent &event)
{
    return VirtualKeyFromQt(event.key(), event.modifiers());
}

int QtKeyFromVirtualKey(std::uint16_t vk, bool *keypad)
{
    if (keypad)
        *keypad = false;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return vk;
    if (vk >= VK_F1 && vk < VK_F1 + 24)
        return Qt::Key_F1 + (vk - VK_F1);
    for (const TKeyEntry &e : kKeyTable) {
        if (e.vk == vk && (e.vk >= VK_NUMPAD0 && e.vk <= VK_DIVIDE) == e.keypad) {
            if (keypad)
                *keypad = e.keypad;
            return e.qtKey;
        }
    }
    return Qt::Key_unknown;
}

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState s;
    if (modifiers & Qt::ShiftModifier)
        s.Include(ssShift);
    if (modifiers & Qt::AltModifier)
        s.Include(ssAlt);
    if (modifiers & Qt::ControlModifier)
        s.Include(ssCtrl);
    if (buttons & Qt::LeftButton)
        s.Include(ssLeft);
    if (buttons & Qt::RightButton)
        s.Include(ssRight);
    if (buttons & Qt::MiddleButton)
        s.Include(ssMiddle);
    return s;
}

} // namespace vcl
