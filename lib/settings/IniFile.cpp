#include "settings/IniFile.h"

#include "files/ReadableFile.h"
#include "files/SafeWrite.h"
#include "vcl/SysUtils.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr char kUtf16LEBom[] = "\xFF\xFE";
constexpr char kUtf16BEBom[] = "\xFE\xFF";

// Blanks are every character up to and including the space, control characters too.
QStringView TrimBlanks(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= u' ')
        ++b;
    while (e > b && s[e - 1].unicode() <= u' ')
        --e;
    return s.sliced(b, e - b);
}

QString Fold(QStringView s)
{
    return s.toString().toCaseFolded();
}

// The name of a "Name=Value" line, or nothing for a line without "=".
std::optional<QStringView> LineName(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return QStringView(line).first(eq);
}

// The first line of a repeated key is the one read and replaced.
void IndexFirst(QHash<QString, qsizetype> &index, const QString &key, qsizetype line)
{
    if (!index.contains(key))
        index.insert(key, line);
}

QString DecodeUtf16(const char *data, qsizetype byteCount, bool bigEndian)
{
    const qsizetype n = byteCount / 2; // an odd last byte cannot be a character
    QString out(n, Qt::Uninitialized);
    QChar *dst = out.data();
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    for (qsizetype i = 0; i < n; ++i, p += 2)
        dst[i] = QChar(bigEndian ? char16_t(p[0] << 8 | p[1]) : char16_t(p[1] << 8 | p[0]));
    return out;
}

QByteArray EncodeUtf16(const QString &text, bool bigEndian)
{
    QByteArray out(bigEndian ? kUtf16BEBom : kUtf16LEBom, 2);
    out.resize(2 + text.size() * 2);
    char *dst = out.data() + 2;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        *dst++ = static_cast<char>(bigEndian ? u >> 8 : u & 0xFF);
        *dst++ = static_cast<char>(bigEndian ? u & 0xFF : u >> 8);
    }
    return out;
}

} // namespace

void TMemIniFile::TSection::AddLine(QString Line)
{
    if (const auto name = LineName(Line))
        IndexFirst(KeyIndex, Fold(*name), static_cast<qsizetype>(Lines.size()));
    Lines.push_back(std::move(Line));
}

void TMemIniFile::TSection::RebuildIndex()
{
    KeyIndex.clear();
    for (size_t i = 0; i < Lines.size(); ++i)
        if (const auto name = LineName(Lines[i]))
            IndexFirst(KeyIndex, Fold(*name), static_cast<qsizetype>(i));
}

qsizetype TMemIniFile::TSection::IndexOfKey(const QString &Key) const
{
    return KeyIndex.value(Key.toCaseFolded(), -1);
}

TMemIniFile::TMemIniFile(QString FileName) : FFileName(std::move(FileName)) {}

std::unique_ptr<TMemIniFile> TMemIniFile::Load(const QString &FileName)
{
    auto ini = std::make_unique<TMemIniFile>(FileName);
    QByteArray bytes;
    QString error;
    if (!files::ReadWholeFile(FileName, files::kKeptFileLimit, bytes, error)) {
        // A missing file, or a link to nothing, is a file not written yet.
        if (errno == ENOENT && !QFileInfo(FileName).exists())
            return ini;
        throw vcl::Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, error));
    }
    ini->SetBytes(bytes);
    return ini;
}

void TMemIniFile::SetBytes(const QByteArray &Bytes)
{
    const char *data = Bytes.constData();
    const qsizetype size = Bytes.size();
    QString text;
    if (Bytes.startsWith(kUtf8Bom)) {
        FEncoding = TIniEncoding::ieUtf8;
        text = QString::fromUtf8(data + 3, size - 3);
    } else if (Bytes.startsWith(QByteArrayView(kUtf16LEBom, 2))) {
        FEncoding = TIniEncoding::ieUtf16LE;
        text = DecodeUtf16(data + 2, size - 2, false);
    } else if (Bytes.startsWith(QByteArrayView(kUtf16BEBom, 2))) {
        FEncoding = TIniEncoding::ieUtf16BE;
        text = DecodeUtf16(data + 2, size - 2, true);
    } else {
        FEncoding = TIniEncoding::ieAnsi;
        text = vcl::FromAnsi(Bytes);
    }
    ParseText(text);
}

void TMemIniFile::ParseText(QStringView Text)
{
    FSections.clear();
    FSectionIndex.clear();
    TSection *current = nullptr;
    const QChar *const begin = Text.data();
    const QChar *const end = begin + Text.size();
    const QChar *p = begin;
    while (p < end) {
        const QChar *lineEnd = p;
        while (lineEnd < end && *lineEnd != u'\r' && *lineEnd != u'\n')
            ++lineEnd;
        // Empty lines are dropped, so CR LF needs no pairing: its LF ends an empty line.
        const QStringView line = TrimBlanks(QStringView(p, lineEnd));
        p = lineEnd < end ? lineEnd + 1 : end;
        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            current = FindOrAddSection(TrimBlanks(line.sliced(1, line.size() - 2)).toString());
            continue;
        }
        if (!current)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            current->AddLine(line.toString());
            continue;
        }
        const QStringView name = TrimBlanks(line.first(eq));
        const QStringView value = TrimBlanks(line.sliced(eq + 1));
        QString stored;
        stored.reserve(name.size() + 1 + value.size());
        stored.append(name).append(u'=').append(value);
        current->AddLine(std::move(stored));
    }
}

QByteArray TMemIniFile::Bytes() const
{
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    for (const auto &s : FSections) {
        text += u'[' + s->Name + u']' + crlf;
        for (const QString &line : s->Lines)
            text += line + crlf;
        text += crlf;
    }
    switch (FEncoding) {
    case TIniEncoding::ieUtf8:
        return QByteArray(kUtf8Bom) + text.toUtf8();
    case TIniEncoding::ieUtf16LE:
        return EncodeUtf16(text, false);
    case TIniEncoding::ieUtf16BE:
        return EncodeUtf16(text, true);
    case TIniEncoding::ieAnsi:
        break;
    }
    return vcl::ToAnsi(text);
}

bool TMemIniFile::CanStore(const QString &Text) const
{
    return FEncoding != TIniEncoding::ieAnsi || vcl::FromAnsi(vcl::ToAnsi(Text)) == Text;
}

bool TMemIniFile::UpdateFile(QString &error) const
{
    if (FFileName.isEmpty()) {
        error = QStringLiteral("The settings have no file name");
        return false;
    }
    return files::ReplaceFile(FFileName, Bytes(), error);
}

bool TMemIniFile::UpdateFile() const
{
    QString error;
    return UpdateFile(error);
}

QStringList TMemIniFile::SectionNames() const
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(FSections.size()));
    for (const auto &s : FSections)
        names << s->Name;
    return names;
}

const std::vector<QString> *TMemIniFile::SectionLines(const QString &Section) const
{
    const TSection *s = FindSection(Section);
    return s ? &s->Lines : nullptr;
}

std::optional<QString> TMemIniFile::ReadString(const QString &Section, const QString &Key) const
{
    const TSection *s = FindSection(Section);
    if (!s)
        return std::nullopt;
    const qsizetype i = s->IndexOfKey(Key);
    if (i < 0)
        return std::nullopt;
    const QString &line = s->Lines[static_cast<size_t>(i)];
    return line.sliced(line.indexOf(QLatin1Char('=')) + 1);
}

void TMemIniFile::WriteString(const QString &Section, const QString &Key, const QString &Value)
{
    TSection *s = FindOrAddSection(Section);
    QString line = Key + u'=' + Value;
    const qsizetype i = s->IndexOfKey(Key);
    if (i >= 0)
        s->Lines[static_cast<size_t>(i)] = std::move(line);
    else
        s->AddLine(std::move(line));
}

void TMemIniFile::EraseSection(const QString &Section)
{
    TSection *s = FindSection(Section);
    if (!s)
        return;
    FSectionIndex.remove(Section.toCaseFolded());
    FSections.erase(std::find_if(FSections.begin(), FSections.end(),
                                 [s](const std::unique_ptr<TSection> &p) { return p.get() == s; }));
}

void TMemIniFile::DeleteKey(const QString &Section, const QString &Key)
{
    TSection *s = FindSection(Section);
    if (!s)
        return;
    const qsizetype i = s->IndexOfKey(Key);
    if (i < 0)
        return;
    s->Lines.erase(s->Lines.begin() + i);
    s->RebuildIndex();
}

TMemIniFile::TSection *TMemIniFile::FindSection(const QString &Name) const
{
    return FSectionIndex.value(Name.toCaseFolded(), nullptr);
}

TMemIniFile::TSection *TMemIniFile::FindOrAddSection(const QString &Name)
{
    // A repeated header continues the section it names, so no line is hidden from look-ups.
    TSection *&slot = FSectionIndex[Name.toCaseFolded()];
    if (!slot) {
        FSections.push_back(std::make_unique<TSection>());
        slot = FSections.back().get();
        slot->Name = Name;
    }
    return slot;
}
