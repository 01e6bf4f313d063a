// TVxIniFileManager: a non-visual component that gives a program one INI settings file.
// It derives the file's folder and name from the executable and the special folders
// (IniFileType, FolderType), keeps the whole file in memory while open, offers typed
// values (written at once, or only when asked with LazyWrite), and writes the file back
// when closed or freed. GUI thread only.
#pragma once

#include "settings/IniFile.h"
#include "settings/IniValueText.h"

#include "vcl/Classes.h"
#include "vcl/Streams.h"

#include <QString>
#include <memory>

enum TFolderType { ftDefault, ftCurrent, ftAllUsersDefault, ftAllUserCurrent };

enum TIniFileType {
    itIDE,
    itAppFolder,
    itAppName,
    itAppFolderAppName,
    itUserAppFolder,
    itUserFolder,
    itUserAppFolderAppName,
    itUserFolderAppName,
    itAppdataAppFolder,
    itAppdataFolder,
    itAppdataAppFolderAppName,
    itAppdataFolderAppName,
};

class TVxIniFileManager : public vcl::TComponent {
public:
    explicit TVxIniFileManager(vcl::TComponent *AOwner);
    ~TVxIniFileManager() override;

    void Loaded() override;
    // Resolves the location for a component created in code, which never gets Loaded.
    void Load();
    // Sets IniFilePath and IniFileName from IniFileType; skipped while designing
    // unless Console is set.
    virtual void ApplyIniFileType();
    // Opens IniFilePath + IniFileName, dropping any open file unwritten. False when the
    // location is unusable or the file cannot be read (LastError says why: a pipe, a file
    // over 16 MiB, ...); such a file is then left as it is.
    bool OpenIniFile();
    // Writes the open file out whole through the checked replace, so a failed write keeps
    // the old file; false when closed or the file cannot be written (LastError says why).
    // With LazyWrite false a setter whose write fails raises that message.
    bool UpdateFile();
    // Why the last open or write failed; empty after a successful open.
    const QString &LastError() const { return FLastError; }

    bool SectionExists(const QString &Section) const;
    // True when a line of the section starts with Key (case-sensitive prefix).
    bool KeyExists(const QString &Section, const QString &Key) const;
    void ReadSections(vcl::TStringList &Strings) const;
    void ReadSection(const QString &Section, vcl::TStringList &Strings) const;
    void ReadSectionContents(const QString &Section, vcl::TStringList &Strings) const;
    void ReadSectionValues(const QString &Section, vcl::TStringList &Strings) const;
    void EraseSection(const QString &Section);
    void DeleteKey(const QString &Section, const QString &Ident);

    bool BooleanValue(const QString &Section, const QString &Name) const;
    void SetBooleanValue(const QString &Section, const QString &Name, bool Value);
    int IntegerValue(const QString &Section, const QString &Name) const;
    void SetIntegerValue(const QString &Section, const QString &Name, int Value);
    double FloatValue(const QString &Section, const QString &Name) const;
    void SetFloatValue(const QString &Section, const QString &Name, double Value);
    TDateTime DateValue(const QString &Section, const QString &Name) const;
    void SetDateValue(const QString &Section, const QString &Name, TDateTime Value);
    TDateTime TimeValue(const QString &Section, const QString &Name) const;
    void SetTimeValue(const QString &Section, const QString &Name, TDateTime Value);
    TDateTime DateTimeValue(const QString &Section, const QString &Name) const;
    void SetDateTimeValue(const QString &Section, const QString &Name, TDateTime Value);
    QString StringValue(const QString &Section, const QString &Name) const;
    // A value is stored as it is, so every setter refuses a section, name or value holding
    // a line break (CR or LF) with "A line break cannot be stored in the settings file":
    // the file would give it back as lines of their own.
    void SetStringValue(const QString &Section, const QString &Name, const QString &Value);
    // Writes the stored bytes into Value at its position; a memory stream keeps its
    // position, any other stream is advanced past them. Returns the byte count.
    int GetBinaryStream(const QString &Section, const QString &Name, vcl::TStream *&Value) const;
    // Stores the bytes from Value's position to its end.
    void SetBinaryStream(const QString &Section, const QString &Name, vcl::TStream &Value);

    bool Console() const { return FConsole; }
    void SetConsole(bool Value) { FConsole = Value; }
    TFolderType FolderType() const { return FFolderType; }
    void SetFolderType(TFolderType Value);
    bool LazyWrite() const { return FLazyWrite; }
    void SetLazyWrite(bool Value) { FLazyWrite = Value; }
    const QString &IniFilePath() const { return FIniFilePath; }
    void SetIniFilePath(const QString &Value);
    const QString &IniFileName() const { return FIniFileName; }
    void SetIniFileName(const QString &Value);
    const QString &IniFolder() const { return FIniFolder; }
    void SetIniFolder(const QString &Value);
    bool Open() const;
    void SetOpen(bool Value);
    TIniFileType IniFileType() const { return FIniFileType; }
    // Takes effect at the next location step.
    void SetIniFileType(TIniFileType Value) { FIniFileType = Value; }

private:
    bool IsDesigning() const;
    bool IsDesigningOrLoading() const;
    // The open file for an operation that always needs it.
    TMemIniFile &RequireFile() const;
    // The open file for a typed value; null for quiet access to a closed file (the
    // stored Open is true), "No ini file opened" otherwise.
    TMemIniFile *ValueFile() const;
    std::optional<QString> ReadValue(const QString &Section, const QString &Name) const;
    void WriteValue(const QString &Section, const QString &Name, const QString &Value);
    // Whether a text fits the open file's encoding.
    TTextFits FileFits() const;
    void CloseUnwritten();
    // Writes the open file; false with LastError set (and a warning) when it cannot.
    bool WriteOut() const;

    bool FCurrentUser = false;
    TFolderType FFolderType = ftDefault;
    bool FLazyWrite = true;
    std::unique_ptr<TMemIniFile> FIniFile;
    QString FIniFileName;
    QString FIniFilePath;
    TIniFileType FIniFileType = itAppdataAppFolderAppName;
    QString FIniFolder;
    bool FOpenOnLoad = false;
    bool FConsole = false;
    mutable QString FLastError;
};
