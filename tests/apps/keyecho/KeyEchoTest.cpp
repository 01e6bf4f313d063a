// keyecho driven by key events delivered through its window, as the windowing system
// would deliver them, on Qt's offscreen platform.
#include "Unit1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace vcl;

namespace {

struct FormFixture {
    FormFixture()
    {
        form = std::make_unique<TForm1>(nullptr);
        form->Show();
        QWidget *window = form->Handle();
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
    QWindow *Window() const { return form->Handle()->windowHandle(); }
    std::unique_ptr<TForm1> form;
};

} // namespace

TEST(KeyEcho, FormIsBuiltAsDesigned)
{
    FormFixture f;
    TForm1 &form = *f.form;
    EXPECT_EQ(form.Caption(), "Form1");
    EXPECT_EQ(form.ClientWidth(), 345);
    EXPECT_EQ(form.ClientHeight(), 315);
    EXPECT_EQ(form.Handle()->size(), QSize(345, 315));
    EXPECT_TRUE(form.AutoSize());
    EXPECT_TRUE(form.KeyPreview());
    EXPECT_EQ(form.Color(), clBtnFace);
    EXPECT_EQ(form.Font()->Name(), "Tahoma");
    EXPECT_EQ(form.Font()->PixelSize(), 11);
    EXPECT_EQ(form.Memo1->BoundsRect(), Bounds(0, 0, 345, 315));
    EXPECT_EQ(form.Memo1->Text(), "Memo1");
    EXPECT_EQ(form.Memo1->Lines()->Count(), 1);
    EXPECT_EQ(form.Memo1->Font()->Name(), "Tahoma");
    // The memo has the focus, as the form's first control.
    EXPECT_EQ(QApplication::focusWidget(), form.Memo1->Handle());
}

// Each key appends its virtual-key code's character; the memo then types what the key
// types at its caret, which setting the text put at the start.
TEST(KeyEcho, EachKeyAppendsItsVirtualKeyCode)
{
    struct Case {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString expected;
    };
    const Case cases[] = {
        {"A", Qt::Key_A, Qt::NoModifier, "aMemo1A"},
        {"1", Qt::Key_1, Qt::NoModifier, "1Memo11"},
        {"F1", Qt::Key_F1, Qt::NoModifier, "Memo1p"},
        {"Enter", Qt::Key_Return, Qt::NoModifier, "\r\nMemo1\r"},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, QString("Memo1") + QChar(27)},
        {"Space", Qt::Key_Space, Qt::NoModifier, " Memo1 "},
        {"Left", Qt::Key_Left, Qt::NoModifier, QString("Memo1") + QChar(37)},
        {"Keypad 1", Qt::Key_1, Qt::KeypadModifier, "1Memo1a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        QTest::keyClick(f.Window(), c.key, c.modifiers);
        EXPECT_EQ(f.form->Memo1->Text(), c.expected);
    }
}

// Shift goes down first (code 16), then A, which still has code 65.
TEST(KeyEcho, ShiftedLetterAppendsShiftThenTheLetter)
{
    FormFixture f;
    QTest::sendKeyEvent(QTest::Click, f.Window(), Qt::Key_A, QStringLiteral("A"), Qt::ShiftModifier);
    EXPECT_EQ(f.form->Memo1->Text(), QString("AMemo1") + QChar(16) + "A");
}

TEST(KeyEcho, ShiftAloneAppendsCharacter16)
{
    FormFixture f;
    QTest::keyPress(f.Window(), Qt::Key_Shift);
    QTest::keyRelease(f.Window(), Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(f.form->Memo1->Text(), QString("Memo1") + QChar(16));
}

TEST(KeyEcho, HeldKeyAppendsOneCharacterPerRepetition)
{
    FormFixture f;
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b", i > 0);
        QApplication::sendEvent(target, &press);
        if (i > 0) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, "b", true);
            QApplication::sendEvent(target, &release);
        }
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, "b", false);
    QApplication::sendEvent(target, &release);
    EXPECT_EQ(f.form->Memo1->Text(), "bbbMemo1BBB");
}

TEST(KeyEcho, KeysAppendInOrderWithoutTheFocusInTheMemo)
{
    FormFixture f;
    f.form->Handle()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), f.form->Handle());
    QTest::keyClick(f.Window(), Qt::Key_A);
    QTest::keyClick(f.Window(), Qt::Key_F1);
    EXPECT_EQ(f.form->Memo1->Text(), "Memo1Ap");
}
