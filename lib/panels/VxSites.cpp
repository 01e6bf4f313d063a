#include "VxSites.h"

#include "vcl/SysUtils.h"

#include <algorithm>
#include <cstring>

QString TShortString255::ToString() const
{
    return vcl::FromAnsi(Chars, Length);
}

namespace {

// The first `count` characters of `text`, a surrogate pair counting as one character.
QString LeftCharacters(const QString &text, int count)
{
    qsizetype end = 0;
    for (int n = 0; n < count && end < text.size(); ++n) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

} // namespace

void TShortString255::Assign(const QString &text)
{
    // Cut by characters before the conversion, which gives one byte per character.
    const QByteArray bytes = vcl::ToAnsi(LeftCharacters(text, 255));
    Length = static_cast<uint8_t>(std::min<qsizetype>(bytes.size(), 255));
    std::memset(Chars, 0, sizeof Chars);
    std::memcpy(Chars, bytes.constData(), Length);
}
