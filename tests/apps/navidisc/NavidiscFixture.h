// The navidisc form under test: a fresh settings file for each test, message boxes, beeps
// and the open dialog answered through their hooks, and keys sent through the window.
#pragma once

#include "DVDUnit.h"

#include "dshow/DvdInterfaces.h"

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

// How long the disc's place may take to come where a test wants it.
constexpr int kDiscWaitMs = 10000;

inline DVD_DOMAIN DomainOf(TVxDvdPlayer &player)
{
    DVD_DOMAIN domain = DVD_DOMAIN_Stop;
    if (ComPtr<IDvdInfo2> info = player.DvdInfo2())
        info->GetCurrentDomain(&domain);
    return domain;
}

inline DVD_PLAYBACK_LOCATION2 LocationOf(TVxDvdPlayer &player)
{
    DVD_PLAYBACK_LOCATION2 location{};
    if (ComPtr<IDvdInfo2> info = player.DvdInfo2())
        info->GetCurrentLocation(&location);
    return location;
}

// The menu of the domain is up and its buttons can be selected: they come with the menu's
// first navigation packet, a moment after the domain.
inline bool WaitForMenu(TVxDvdPlayer &player, DVD_DOMAIN domain)
{
    return QTest::qWaitFor(
        [&] {
            ULONG buttons = 0, current = 0;
            ComPtr<IDvdInfo2> info = player.DvdInfo2();
            return DomainOf(player) == domain && info && info->GetCurrentButton(&buttons, &current) == S_OK &&
                   buttons > 0 && current > 0;
        },
        kDiscWaitMs);
}

inline bool WaitForTitle(TVxDvdPlayer &player, ULONG title, ULONG chapter = 0)
{
    return QTest::qWaitFor(
        [&] {
            if (DomainOf(player) != DVD_DOMAIN_Title)
                return false;
            const DVD_PLAYBACK_LOCATION2 at = LocationOf(player);
            return at.TitleNum == title && (chapter == 0 || at.ChapterNum == chapter);
        },
        kDiscWaitMs);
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
        // The offer to resume a disc with a bookmark: "Start over" unless a test says else.
        FPreviousChoice = vcl::SetChoiceHook([this](const vcl::TMessageBox &box, const QStringList &) {
            Choices.push_back(box.Text);
            return ChoiceAnswer;
        });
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
        vcl::SetChoiceHook(FPreviousChoice);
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
    std::vector<QString> Choices;
    int ChoiceAnswer = 1;

private:
    std::unique_ptr<TForm2> FForm;
    vcl::TMessageBoxHook FPreviousBox;
    vcl::TBeepHook FPreviousBeep;
    vcl::TChoiceHook FPreviousChoice;
    vcl::TFileDialogHook FPreviousDialog;
};

} // namespace navidisctest
