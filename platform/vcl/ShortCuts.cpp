#include "ShortCuts.h"

#include <QStringList>
#include <array>
#include <utility>

namespace vcl {

namespace {

constexpr std::array<std::pair<std::uint16_t, const char *>, 15> kKeyNames{{
    {VK_BACK, "BkSp"},   {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},  {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"},  {VK_NEXT, "PgDn"},   {VK_END, "End"},      {VK_HOME, "Home"},   {VK_LEFT, "Left"},
    {VK_UP, "Up"},       {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},    {VK_INSERT, "Ins"},  {VK_DELETE, "Del"},
}};

QString KeyName(std::uint16_t key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return QString(QChar(key));
    if (key >= VK_F1 && key <= VK_F1 + 23)
        return QStringLiteral("F%1").arg(key - VK_F1 + 1);
    for (const auto &[code, name] : kKeyNames)
        if (code == key)
            return QString::fromLatin1(name);
    return {};
}

std::uint16_t KeyFromName(const QString &name)
{
    if (name.size() == 1) {
        const QChar c = name.at(0).toUpper();
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return c.unicode();
        return 0;
    }
    if (name.size() > 1 && name.at(0).toUpper() == 'F') {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 24)
            return static_cast<std::uint16_t>(VK_F1 + n - 1);
    }
    for (const auto &[code, keyName] : kKeyNames)
        if (name.compare(QLatin1String(keyName), Qt::CaseInsensitive) == 0)
            return code;
    return 0;
}

} // namespace

TShortCut ShortCut(std::uint16_t Key, TShiftState Shift)
{
    if (Key == 0 || Key > 0xFF)
        return scNone;
    TShortCut s = Key;
    if (Shift.Contains(ssShift))
        s |= scShift;
    if (Shift.Contains(ssCtrl))
        s |= scCtrl;
    if (Shift.Contains(ssAlt))
        s |= scAlt;
    return s;
}

QString ShortCutToText(TShortCut ShortCut)
{
    const QString key = KeyName(ShortCut & 0xFF);
    if (key.isEmpty())
        return {};
    QString text;
    if (ShortCut & scShift)
        text += QStringLiteral("Shift+");
    if (ShortCut & scCtrl)
        text += QStringLiteral("Ctrl+");
    if (ShortCut & scAlt)
        text += QStringLiteral("Alt+");
    return text + key;
}

TShortCut TextToShortCut(const QString &Text)
{
    const QStringList parts = Text.trimmed().split(QLatin1Char('+'));
    TShortCut modifiers = 0;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QString m = parts.at(i).trimmed();
        if (m.compare(QLatin1String("Shift"), Qt::CaseInsensitive) == 0)
            modifiers |= scShift;
        else if (m.compare(QLatin1String("Ctrl"), Qt::CaseInsensitive) == 0)
            modifiers |= scCtrl;
        else if (m.compare(QLatin1String("Alt"), Qt::CaseInsensitive) == 0)
            modifiers |= scAlt;
        else
            return scNone;
    }
    const std::uint16_t key = KeyFromName(parts.last().trimmed());
    return key ? static_cast<TShortCut>(key | modifiers) : scNone;
}

} // namespace vcl
