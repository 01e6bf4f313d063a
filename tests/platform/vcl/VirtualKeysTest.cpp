// The one table from Qt keys to Windows virtual-key codes, and shift states.
#include "vcl/VirtualKeys.h"

#include <gtest/gtest.h>

using namespace vcl;

TEST(VirtualKeys, QtKeysMapOntoWindowsCodes)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::uint16_t vk;
    };
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, 65},          {Qt::Key_A, Qt::ShiftModifier, 65},
        {Qt::Key_Z, Qt::ControlModifier, 90},     {Qt::Key_0, Qt::NoModifier, 48},
        {Qt::Key_9, Qt::NoModifier, 57},          {Qt::Key_Exclam, Qt::ShiftModifier, 49},
        {Qt::Key_ParenRight, Qt::ShiftModifier, 48}, {Qt::Key_F1, Qt::NoModifier, 112},
        {Qt::Key_F12, Qt::NoModifier, 123},       {Qt::Key_Return, Qt::NoModifier, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 13},  {Qt::Key_Shift, Qt::ShiftModifier, 16},
        {Qt::Key_Control, Qt::ControlModifier, 17}, {Qt::Key_Alt, Qt::AltModifier, 18},
        {Qt::Key_Escape, Qt::NoModifier, 27},     {Qt::Key_Space, Qt::NoModifier, 32},
        {Qt::Key_Left, Qt::NoModifier, 37},       {Qt::Key_Up, Qt::NoModifier, 38},
        {Qt::Key_Right, Qt::NoModifier, 39},      {Qt::Key_Down, Qt::NoModifier, 40},
        {Qt::Key_Backspace, Qt::NoModifier, 8},   {Qt::Key_Tab, Qt::NoModifier, 9},
        {Qt::Key_Backtab, Qt::ShiftModifier, 9},  {Qt::Key_Insert, Qt::NoModifier, 45},
        {Qt::Key_Delete, Qt::NoModifier, 46},     {Qt::Key_Home, Qt::NoModifier, 36},
        {Qt::Key_End, Qt::NoModifier, 35},        {Qt::Key_PageUp, Qt::NoModifier, 33},
        {Qt::Key_PageDown, Qt::NoModifier, 34},   {Qt::Key_0, Qt::KeypadModifier, 96},
        {Qt::Key_9, Qt::KeypadModifier, 105},     {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
        {Qt::Key_Plus, Qt::KeypadModifier, 107},  {Qt::Key_Minus, Qt::KeypadModifier, 109},
        {Qt::Key_Period, Qt::KeypadModifier, 110}, {Qt::Key_Slash, Qt::KeypadModifier, 111},
        {Qt::Key_Minus, Qt::NoModifier, 189},     {Qt::Key_Home, Qt::KeypadModifier, 36},
        {Qt::Key_unknown, Qt::NoModifier, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(VirtualKeyFromQt(c.key, c.modifiers), c.vk);
    }
}

TEST(VirtualKeys, CodesMapBackToQtKeys)
{
    bool keypad = true;
    EXPECT_EQ(QtKeyFromVirtualKey(13, &keypad), Qt::Key_Return);
    EXPECT_FALSE(keypad);
    EXPECT_EQ(QtKeyFromVirtualKey(97, &keypad), Qt::Key_1);
    EXPECT_TRUE(keypad);
    EXPECT_EQ(QtKeyFromVirtualKey('P'), Qt::Key_P);
    EXPECT_EQ(QtKeyFromVirtualKey(112), Qt::Key_F1);
    EXPECT_EQ(QtKeyFromVirtualKey(46), Qt::Key_Delete);
    EXPECT_EQ(QtKeyFromVirtualKey(255), Qt::Key_unknown);
}

TEST(VirtualKeys, ShiftStateFromModifiersAndButtons)
{
    const TShiftState s = ShiftStateFromQt(Qt::ShiftModifier | Qt::ControlModifier, Qt::LeftButton | Qt::MiddleButton);
    EXPECT_EQ(s, (TShiftState{ssShift, ssCtrl, ssLeft, ssMiddle}));
    EXPECT_TRUE(ShiftStateFromQt(Qt::KeypadModifier).Empty());
    EXPECT_EQ(ShiftStateFromQt(Qt::AltModifier, Qt::RightButton), (TShiftState{ssAlt, ssRight}));
}
