#include "VxSites.h"

#include "vcl/SysUtils.h"

#include <algorithm>
#include <cstring>

QString TShortString255::ToString() const
{
    return vcl::FromAnsi(Chars, Length);
}

void TShortString255::Assign(const QString &text)
{
    const QByteArray bytes = vcl::ToAnsi(text.left(255));
    Length = static_cast<uint8_t>(std::min<qsizetype>(bytes.size(), 255));
    std::memset(Chars, 0, sizeof Chars);
    std::memcpy(Chars, bytes.constData(), Length);
}
