#include "settings/VxIniFileManager.h"

#include "settings/ShellFolders.h"

#include "files/ProgramFolder.h"

#include "vcl/SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

using vcl::Exception;

namespace {

const QString kNoIniFile = QStringLiteral("No ini file opened");
const QString kPathNotFound = QStringLiteral("File path not found");
const QString kNameTooShort = QStringLiteral("Filename too short");
const QString kNoSpecialFolder = QStringLiteral("Could not find Personal folder");
const QString kCannotCreateFolder = QStringLiteral("Could not create IniFile directory");
const QString kFolderTypeFixed = QStringLiteral("Cannot set Folder type at run time");
const QString kIniFolderFixed = QStringLiteral("Cannot set IniFolder at run time");

QString FilePart(const QString &name)
{
    return name.sliced(name.lastIndexOf(u'/') + 1);
}

// The extension with its dot must have at least four characters (".ini") and at least
// one character must come before it.
bool IsValidFileName(const QString &name)
{
    const QString file = FilePart(name);
    const qsizetype dot = file.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const qsizetype extension = file.size() - dot;
    return extension >= 4 && file.size() > extension;
}

QString BaseName(const QString &file)
{
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot < 0 ? file : file.first(dot);
}

QString JoinFolder(const QString &folder, const QString &sub)
{
    QString joined = folder;
    while (joined.endsWith(u'/'))
        joined.chop(1);
    QString rest = sub;
    while (rest.startsWith(u'/'))
        rest.remove(0, 1);
    return joined + u'/' + rest;
}

bool UsesExeBase(TIniFileType type)
{
    return type == itUserAppFolder || type == itUserAppFolderAppName || type == itAppdataAppFolder
        || type == itAppdataAppFolderAppName;
}

bool SetsName(TIniFileType type)
{
    return type == itAppName || type == itAppFolderAppName || type == itUserAppFolderAppName
        || type == itUserFolderAppName || type == itAppdataAppFolderAppName || type == itAppdataFolderAppName;
}

} // namespace

TVxIniFileManager::TVxIniFileManager(vcl::TComponent *AOwner)
    : vcl::TComponent(AOwner), FIniFileName(QStringLiteral("UnTitled.ini")), FIniFilePath(QStringLiteral("/"))
{
}

TVxIniFileManager::~TVxIniFileManager()
{
    if (FIniFile)
        WriteOut();
}

bool TVxIniFileManager::WriteOut() const
{
    QString error;
    if (FIniFile->UpdateFile(error))
        return true;
    FLastError = QStringLiteral("Cannot write the settings file \"%1\". %2").arg(FIniFile->FileName(), error);
    // Past the point where anyone could be told otherwise (closing, freeing).
    qWarning("%s", qPrintable(FLastError));
    return false;
}

void TVxIniFileManager::Loaded()
{
    vcl::TComponent::Loaded();
    ApplyIniFileType();
    if (FOpenOnLoad)
        SetOpen(true);
}

void TVxIniFileManager::Load()
{
    ApplyIniFileType();
}

void TVxIniFileManager::ApplyIniFileType()
{
    if (IsDesigning() && !FConsole)
        return;
    const TIniFileType type = FIniFileType;
    if (type == itIDE)
        return;
    QString path;
    if (type == itAppFolder || type == itAppFolderAppName) {
        path = files::ProgramFolder() + u'/';
    } else if (type >= itUserAppFolder) {
        const bool documents = type <= itUserFolderAppName;
        const TShellFolder folder = documents ? (FCurrentUser ? TShellFolder::sfPersonal : TShellFolder::sfCommonDocuments)
                                              : (FCurrentUser ? TShellFolder::sfAppData : TShellFolder::sfCommonAppData);
        const QString special = ShellFolderPath(folder);
        if (special.isEmpty())
            throw Exception(kNoSpecialFolder);
        path = JoinFolder(special, UsesExeBase(type) ? BaseName(ExecutableName()) : FIniFolder);
        if (!QFileInfo(path).isDir() && !QDir().mkdir(path))
            throw Exception(kCannotCreateFolder);
    }
    // The name is checked before anything is set, so a failure leaves path and name as
    // they were.
    const QString name = BaseName(ExecutableName()) + QStringLiteral(".ini");
    if (SetsName(type) && !IsValidFileName(name))
        throw Exception(kNameTooShort);
    if (type != itAppName)
        SetIniFilePath(path);
    if (SetsName(type))
        SetIniFileName(name);
}

bool TVxIniFileManager::OpenIniFile()
{
    if (!QFileInfo(FIniFilePath).isDir()) {
        if (IsDesigning())
            throw Exception(kPathNotFound);
        return false;
    }
    if (!IsValidFileName(FIniFileName)) {
        if (IsDesigning())
            throw Exception(kNameTooShort);
        return false;
    }
    FIniFile.reset();
    try {
        FIniFile = TMemIniFile::Load(FIniFilePath + FIniFileName);
    } catch (const std::exception &e) {
        FLastError = QString::fromLocal8Bit(e.what());
        return false;
    }
    FLastError.clear();
    return true;
}

bool TVxIniFileManager::UpdateFile()
{
    return FIniFile && WriteOut();
}

bool TVxIniFileManager::SectionExists(const QString &Section) const
{
    const auto *lines = RequireFile().SectionLines(Section);
    return lines && !lines->empty();
}

bool TVxIniFileManager::KeyExists(const QString &Section, const QString &Key) const
{
    const auto *lines = RequireFile().SectionLines(Section);
    if (!lines || Key.isEmpty())
        return false;
    for (const QString &line : *lines)
        if (line.startsWith(Key, Qt::CaseSensitive))
            return true;
    return false;
}

void TVxIniFileManager::ReadSections(vcl::TStringList &Strings) const
{
    const QStringList names = RequireFile().SectionNames();
    Strings.Clear();
    for (const QString &name : names)
        Strings.Add(name);
}

void TVxIniFileManager::ReadSection(const QString &Section, vcl::TStringList &Strings) const
{
    const auto *lines = RequireFile().SectionLines(Section);
    Strings.Clear();
    if (!lines)
        return;
    for (const QString &line : *lines)
        if (const qsizetype eq = line.indexOf(u'='); eq >= 0)
            Strings.Add(line.first(eq));
}

void TVxIniFileManager::ReadSectionContents(const QString &Section, vcl::TStringList &Strings) const
{
    const auto *lines = RequireFile().SectionLines(Section);
    Strings.Clear();
    if (!lines)
        return;
    for (const QString &line : *lines)
        Strings.Add(line);
}

void TVxIniFileManager::ReadSectionValues(const QString &Section, vcl::TStringList &Strings) const
{
    ReadSectionContents(Section, Strings);
    for (int i = 0; i < Strings.Count(); ++i)
        if (const qsizetype eq = Strings.Strings(i).indexOf(u'='); eq >= 0)
            Strings.SetStrings(i, Strings.Strings(i).sliced(eq + 1));
}

void TVxIniFileManager::EraseSection(const QString &Section)
{
    RequireFile().EraseSection(Section);
}

void TVxIniFileManager::DeleteKey(const QString &Section, const QString &Ident)
{
    RequireFile().DeleteKey(Section, Ident);
}

bool TVxIniFileManager::BooleanValue(const QString &Section, const QString &Name) const
{
    return IntegerValue(Section, Name) != 0;
}

void TVxIniFileManager::SetBooleanValue(const QString &Section, const QString &Name, bool Value)
{
    WriteValue(Section, Name, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

int TVxIniFileManager::IntegerValue(const QString &Section, const QString &Name) const
{
    const auto text = ReadValue(Section, Name);
    return text ? IntegerFromText(*text).value_or(0) : 0;
}

void TVxIniFileManager::SetIntegerValue(const QString &Section, const QString &Name, int Value)
{
    WriteValue(Section, Name, QString::number(Value));
}

double TVxIniFileManager::FloatValue(const QString &Section, const QString &Name) const
{
    const auto text = ReadValue(Section, Name);
    return text ? FloatFromText(*text).value_or(0.0) : 0.0;
}

void TVxIniFileManager::SetFloatValue(const QString &Section, const QString &Name, double Value)
{
    WriteValue(Section, Name, FloatToText(Value, FileFits()));
}

TDateTime TVxIniFileManager::DateValue(const QString &Section, const QString &Name) const
{
    if (!ValueFile())
        return 0;
    const auto text = ReadValue(Section, Name);
    const auto value = text ? DateFromText(*text) : std::nullopt;
    return value ? *value : std::trunc(NowAsDateTime());
}

void TVxIniFileManager::SetDateValue(const QString &Section, const QString &Name, TDateTime Value)
{
    WriteValue(Section, Name, DateToText(Value, FileFits()));
}

TDateTime TVxIniFileManager::TimeValue(const QString &Section, const QString &Name) const
{
    if (!ValueFile())
        return 0;
    const auto text = ReadValue(Section, Name);
    const auto value = text ? TimeFromText(*text) : std::nullopt;
    if (value)
        return *value;
    const TDateTime now = NowAsDateTime();
    return now - std::trunc(now);
}

void TVxIniFileManager::SetTimeValue(const QString &Section, const QString &Name, TDateTime Value)
{
    WriteValue(Section, Name, TimeToText(Value, FileFits()));
}

TDateTime TVxIniFileManager::DateTimeValue(const QString &Section, const QString &Name) const
{
    if (!ValueFile())
        return 0;
    const auto text = ReadValue(Section, Name);
    const auto value = text ? DateTimeFromText(*text) : std::nullopt;
    return value ? *value : NowAsDateTime();
}

void TVxIniFileManager::SetDateTimeValue(const QString &Section, const QString &Name, TDateTime Value)
{
    WriteValue(Section, Name, DateTimeToText(Value, FileFits()));
}

QString TVxIniFileManager::StringValue(const QString &Section, const QString &Name) const
{
    return ReadValue(Section, Name).value_or(QString());
}

void TVxIniFileManager::SetStringValue(const QString &Section, const QString &Name, const QString &Value)
{
    WriteValue(Section, Name, Value);
}

int TVxIniFileManager::GetBinaryStream(const QString &Section, const QString &Name, vcl::TStream *&Value) const
{
    if (!ValueFile()) {
        Value = nullptr;
        return 0;
    }
    VCL_ASSERT("VxIniFileManager", Value != nullptr);
    const auto text = ReadValue(Section, Name);
    const auto bytes = text ? BytesFromHex(*text) : std::nullopt;
    if (!bytes || bytes->isEmpty())
        return 0;
    const qint64 start = Value->Position();
    Value->WriteBuffer(bytes->constData(), bytes->size());
    // A memory stream is handed back ready to read what was just placed in it.
    if (dynamic_cast<vcl::TMemoryStream *>(Value))
        Value->SetPosition(start);
    return static_cast<int>(bytes->size());
}

void TVxIniFileManager::SetBinaryStream(const QString &Section, const QString &Name, vcl::TStream &Value)
{
    if (!ValueFile())
        return;
    // A stream may be positioned past its end; that leaves nothing to store.
    QByteArray bytes(std::max<qint64>(0, Value.Size() - Value.Position()), Qt::Uninitialized);
    Value.ReadBuffer(bytes.data(), bytes.size());
    WriteValue(Section, Name, BytesToHex(bytes));
}

void TVxIniFileManager::SetFolderType(TFolderType Value)
{
    if (Value == FFolderType)
        return;
    if (!IsDesigningOrLoading() && !FConsole)
        throw Exception(kFolderTypeFixed);
    FFolderType = Value;
    FCurrentUser = Value == ftCurrent || Value == ftAllUserCurrent;
}

void TVxIniFileManager::SetIniFilePath(const QString &Value)
{
    if (!QFileInfo(Value).isDir())
        throw Exception(kPathNotFound);
    const QString path = Value.endsWith(u'/') ? Value : Value + u'/';
    if (path == FIniFilePath)
        return;
    CloseUnwritten();
    FIniFilePath = path;
}

void TVxIniFileManager::SetIniFileName(const QString &Value)
{
    if (!IsValidFileName(Value))
        throw Exception(kNameTooShort);
    if (Value == FIniFileName)
        return;
    CloseUnwritten();
    FIniFileName = Value;
}

void TVxIniFileManager::SetIniFolder(const QString &Value)
{
    if (Value == FIniFolder)
        return;
    if (!IsDesigningOrLoading() && !FConsole)
        throw Exception(kIniFolderFixed);
    FIniFolder = Value;
}

bool TVxIniFileManager::Open() const
{
    if (IsDesigningOrLoading() || ComponentState().Contains(vcl::csDestroying))
        return FOpenOnLoad;
    return FIniFile != nullptr;
}

void TVxIniFileManager::SetOpen(bool Value)
{
    if (IsDesigningOrLoading()) {
        FOpenOnLoad = Value;
        return;
    }
    // Opening an open file would reread it and drop unwritten changes; like any
    // property, an unchanged value does nothing.
    if (Value == (FIniFile != nullptr))
        return;
    if (Value) {
        OpenIniFile();
    } else {
        WriteOut();
        FIniFile.reset();
    }
}

bool TVxIniFileManager::IsDesigning() const
{
    return ComponentState().Contains(vcl::csDesigning);
}

bool TVxIniFileManager::IsDesigningOrLoading() const
{
    return IsDesigning() || ComponentState().Contains(vcl::csLoading);
}

TMemIniFile &TVxIniFileManager::RequireFile() const
{
    if (!FIniFile)
        throw Exception(kNoIniFile);
    return *FIniFile;
}

TMemIniFile *TVxIniFileManager::ValueFile() const
{
    if (!FIniFile && !FOpenOnLoad)
        throw Exception(kNoIniFile);
    return FIniFile.get();
}

std::optional<QString> TVxIniFileManager::ReadValue(const QString &Section, const QString &Name) const
{
    const TMemIniFile *file = ValueFile();
    return file ? file->ReadString(Section, Name) : std::nullopt;
}

void TVxIniFileManager::WriteValue(const QString &Section, const QString &Name, const QString &Value)
{
    TMemIniFile *file = ValueFile();
    if (!file)
        return;
    // A line break would end the line in the file and read back as lines of their own.
    for (const QString *text : {&Section, &Name, &Value})
        if (text->contains(u'\r') || text->contains(u'\n'))
            throw vcl::Exception(QStringLiteral("A line break cannot be stored in the settings file"));
    file->WriteString(Section, Name, Value);
    if (!FLazyWrite && !WriteOut())
        throw vcl::Exception(FLastError);
}

TTextFits TVxIniFileManager::FileFits() const
{
    const TMemIniFile *file = ValueFile();
    return [file](const QString &text) { return !file || file->CanStore(text); };
}

void TVxIniFileManager::CloseUnwritten()
{
    FIniFile.reset();
}
