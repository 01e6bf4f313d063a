// The navidisc form under test: a fresh settings file for each test, message boxes, beeps
// and the open dialog answered through their hooks, and keys sent through the window.
#pragma once

#include "DVDUnit.h"

#include "vcl/Dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace navidisctest {

// The settings file navidisc keeps beside its executable, named after it.
inline QString SettingsFile()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return QDir(program.absolutePath()).filePath(program.completeBaseName() + QStringLiteral(".ini"));
}

// Bookmark files beside the executable.
inline QStringList BookmarkFiles()
{
    return QDir(QCoreApplication::applicationDirPath()).entryList({QStringLiteral("*.bmk")}, QDir::Files);
}

inline QWindow *WindowOf(vcl::TForm &form)
{
    return form.Handle()->windowHandle();
}

inline void ShowActive(vcl::TForm &form)
{
    form.Show();
    QApplication::setActiveWindow(form.Handle());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Handle()));
}

class NavidiscTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(SettingsFile());
        for (const QString &name : BookmarkFiles())
            QFile::remove(QDir(QCoreApplication::applicationDirPath()).filePath(name));
        FPreviousBox = vcl::SetMessageBoxHook([this](const vcl::TMessageBox &box) { Messages.push_back(box.Text); });
        FPreviousBeep = vcl::SetBeepHook([this](unsigned) { ++Beeps; });
        FPreviousDialog = vcl::SetFileDialogHook([this](vcl::TOpenDialog &dialog) {
            if (DialogAnswer.isEmpty())
                return false;
            dialog.SetFileName(DialogAnswer);
            return true;
        });
    }

    void TearDown() override
    {
        Destroy();
        vcl::SetMessageBoxHook(FPreviousBox);
        vcl::SetBeepHook(FPreviousBeep);
        vcl::SetFileDialogHook(FPreviousDialog);
        QFile::remove(SettingsFile());
    }

    // A new form, as the program creates it; the previous one is freed first.
    TForm2 &Create()
    {
        Destroy();
        Messages.clear();
        FForm = std::make_unique<TForm2>(nullptr);
        return *FForm;
    }

    // Frees the form, which writes its settings file back.
    void Destroy() { FForm.reset(); }

    void WriteSettings(const QByteArray &text)
    {
        QFile file(SettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }

    std::vector<QString> Messages;
    int Beeps = 0;
    QString DialogAnswer;

private:
    std::unique_ptr<TForm2> FForm;
    vcl::TMessageBoxHook FPreviousBox;
    vcl::TBeepHook FPreviousBeep;
    vcl::TFileDialogHook FPreviousDialog;
};

} // namespace navidisctest
