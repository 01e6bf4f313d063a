// The in-memory INI file behind the settings component: the whole file is read at once,
// kept as ordered sections of ordered lines, and written back whole.
//
// Format: decoded by byte-order mark (UTF-8, UTF-16 LE/BE), else Windows-1252; split at
// CR, LF or CR LF; lines trimmed; empty lines, ";" comments and lines before the first
// section dropped; "Name = Value" kept as "Name=Value". Section and key names match
// without regard to case. A write-out puts "[Section]", its lines and one empty line, with
// CR LF line ends, in the encoding the file was read in.
//
// Look-ups go through hashes (one per file for sections, one per section for keys), so
// reading a key costs the same in a small file and a large one.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

enum class TIniEncoding { ieAnsi, ieUtf8, ieUtf16LE, ieUtf16BE };

class TMemIniFile {
public:
    // An empty file that will be written to FileName.
    explicit TMemIniFile(QString FileName = QString());
    TMemIniFile(const TMemIniFile &) = delete;
    TMemIniFile &operator=(const TMemIniFile &) = delete;

    // Reads FileName; a file that does not exist gives an empty file. Throws
    // vcl::Exception when an existing file cannot be read, is not a regular file (a pipe
    // would block the read) or is larger than files::kKeptFileLimit (which is not read).
    static std::unique_ptr<TMemIniFile> Load(const QString &FileName);

    const QString &FileName() const { return FFileName; }
    TIniEncoding Encoding() const { return FEncoding; }

    // Replaces the contents with the decoded bytes of a file; never fails, any bytes give
    // whatever sections and lines they hold.
    void SetBytes(const QByteArray &Bytes);
    // The contents as the bytes of a file in Encoding().
    QByteArray Bytes() const;
    // Whether Text comes back unchanged through Encoding(): always for UTF-8 and UTF-16,
    // only for characters of the ANSI code page otherwise.
    bool CanStore(const QString &Text) const;
    // Replaces the file on disk with Bytes() through files::ReplaceFile, so a failed write
    // keeps the old file whole; false with the reason in `error` when it cannot be written.
    bool UpdateFile(QString &error) const;
    bool UpdateFile() const;

    QStringList SectionNames() const;
    // The section's stored lines in order, or null when there is no such section.
    const std::vector<QString> *SectionLines(const QString &Section) const;
    // The text after the first "=" of the key's line, or nothing when the key is missing.
    std::optional<QString> ReadString(const QString &Section, const QString &Key) const;
    // Replaces the key's line in place, or appends it to its section (appending the
    // section to the file when missing).
    void WriteString(const QString &Section, const QString &Key, const QString &Value);
    void EraseSection(const QString &Section);
    void DeleteKey(const QString &Section, const QString &Key);

private:
    struct TSection {
        QString Name;
        std::vector<QString> Lines;
        QHash<QString, qsizetype> KeyIndex; // folded key name -> first line with that name
        void AddLine(QString Line);
        void RebuildIndex();
        qsizetype IndexOfKey(const QString &Key) const;
    };

    TSection *FindSection(const QString &Name) const;
    TSection *FindOrAddSection(const QString &Name);
    void ParseText(QStringView Text);

    QString FFileName;
    TIniEncoding FEncoding = TIniEncoding::ieAnsi;
    std::vector<std::unique_ptr<TSection>> FSections;
    QHash<QString, TSection *> FSectionIndex; // folded section name -> section
};
