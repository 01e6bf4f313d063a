#include "LanguageNames.h"

#include <QLocale>
#include <array>
#include <utility>

namespace vcl {

namespace {

constexpr std::uint16_t kSubLangDefault = 1;

// Windows primary language identifiers and the languages they stand for.
constexpr std::pair<std::uint16_t, QLocale::Language> kPrimaryLanguages[] = {
    {0x01, QLocale::Arabic}, {0x02, QLocale::Bulgarian}, {0x03, QLocale::Catalan},
    {0x04, QLocale::Chinese}, {0x05, QLocale::Czech}, {0x06, QLocale::Danish},
    {0x07, QLocale::German}, {0x08, QLocale::Greek}, {0x09, QLocale::English},
    {0x0A, QLocale::Spanish}, {0x0B, QLocale::Finnish}, {0x0C, QLocale::French},
    {0x0D, QLocale::Hebrew}, {0x0E, QLocale::Hungarian}, {0x0F, QLocale::Icelandic},
    {0x10, QLocale::Italian}, {0x11, QLocale::Japanese}, {0x12, QLocale::Korean},
    {0x13, QLocale::Dutch}, {0x14, QLocale::NorwegianBokmal}, {0x15, QLocale::Polish},
    {0x16, QLocale::Portuguese}, {0x17, QLocale::Romansh}, {0x18, QLocale::Romanian},
    {0x19, QLocale::Russian}, {0x1A, QLocale::Croatian}, {0x1B, QLocale::Slovak},
    {0x1C, QLocale::Albanian}, {0x1D, QLocale::Swedish}, {0x1E, QLocale::Thai},
    {0x1F, QLocale::Turkish}, {0x20, QLocale::Urdu}, {0x21, QLocale::Indonesian},
    {0x22, QLocale::Ukrainian}, {0x23, QLocale::Belarusian}, {0x24, QLocale::Slovenian},
    {0x25, QLocale::Estonian}, {0x26, QLocale::Latvian}, {0x27, QLocale::Lithuanian},
    {0x28, QLocale::Tajik}, {0x29, QLocale::Persian}, {0x2A, QLocale::Vietnamese},
    {0x2B, QLocale::Armenian}, {0x2C, QLocale::Azerbaijani}, {0x2D, QLocale::Basque},
    {0x2E, QLocale::UpperSorbian}, {0x2F, QLocale::Macedonian}, {0x30, QLocale::SouthernSotho},
    {0x31, QLocale::Tsonga}, {0x32, QLocale::Tswana}, {0x33, QLocale::Venda},
    {0x34, QLocale::Xhosa}, {0x35, QLocale::Zulu}, {0x36, QLocale::Afrikaans},
    {0x37, QLocale::Georgian}, {0x38, QLocale::Faroese}, {0x39, QLocale::Hindi},
    {0x3A, QLocale::Maltese}, {0x3B, QLocale::NorthernSami}, {0x3C, QLocale::Irish},
    {0x3D, QLocale::Yiddish}, {0x3E, QLocale::Malay}, {0x3F, QLocale::Kazakh},
    {0x40, QLocale::Kyrgyz}, {0x41, QLocale::Swahili}, {0x42, QLocale::Turkmen},
    {0x43, QLocale::Uzbek}, {0x44, QLocale::Tatar}, {0x45, QLocale::Bangla},
    {0x46, QLocale::Punjabi}, {0x47, QLocale::Gujarati}, {0x48, QLocale::Odia},
    {0x49, QLocale::Tamil}, {0x4A, QLocale::Telugu}, {0x4B, QLocale::Kannada},
    {0x4C, QLocale::Malayalam}, {0x4D, QLocale::Assamese}, {0x4E, QLocale::Marathi},
    {0x4F, QLocale::Sanskrit}, {0x50, QLocale::Mongolian}, {0x51, QLocale::Tibetan},
    {0x52, QLocale::Welsh}, {0x53, QLocale::Khmer}, {0x54, QLocale::Lao},
    {0x55, QLocale::Burmese}, {0x56, QLocale::Galician}, {0x57, QLocale::Konkani},
    {0x58, QLocale::Manipuri}, {0x59, QLocale::Sindhi}, {0x5A, QLocale::Syriac},
    {0x5B, QLocale::Sinhala}, {0x5C, QLocale::Cherokee}, {0x5D, QLocale::Inuktitut},
    {0x5E, QLocale::Amharic}, {0x5F, QLocale::CentralAtlasTamazight}, {0x60, QLocale::Kashmiri},
    {0x61, QLocale::Nepali}, {0x62, QLocale::WesternFrisian}, {0x63, QLocale::Pashto},
    {0x64, QLocale::Filipino}, {0x65, QLocale::Divehi}, {0x67, QLocale::Fulah},
    {0x68, QLocale::Hausa}, {0x6A, QLocale::Yoruba}, {0x6B, QLocale::Quechua},
    {0x6C, QLocale::NorthernSotho}, {0x6D, QLocale::Bashkir}, {0x6E, QLocale::Luxembourgish},
    {0x6F, QLocale::Kalaallisut}, {0x70, QLocale::Igbo}, {0x72, QLocale::Oromo},
    {0x73, QLocale::Tigrinya}, {0x74, QLocale::Guarani}, {0x75, QLocale::Hawaiian},
    {0x76, QLocale::Latin}, {0x77, QLocale::Somali}, {0x78, QLocale::SichuanYi},
    {0x7A, QLocale::Mapuche}, {0x7C, QLocale::Mohawk}, {0x7E, QLocale::Breton},
    {0x80, QLocale::Uyghur}, {0x81, QLocale::Maori}, {0x82, QLocale::Occitan},
    {0x83, QLocale::Corsican}, {0x85, QLocale::Sakha}, {0x87, QLocale::Kinyarwanda},
    {0x88, QLocale::Wolof}, {0x91, QLocale::Gaelic}, {0x92, QLocale::CentralKurdish},
};

// Primary identifiers shared by several languages, told apart by the sub-language.
QLocale::Language SharedPrimaryLanguage(std::uint16_t primary, std::uint16_t sub, QLocale::Language fallback)
{
    switch (primary) {
    case 0x14: // Norwegian: Bokmål, Nynorsk
        return sub == 2 ? QLocale::NorwegianNynorsk : QLocale::NorwegianBokmal;
    case 0x1A: // Croatian, Serbian, Bosnian
        if (sub == 5 || sub == 8)
            return QLocale::Bosnian;
        if (sub == 0 || sub == 1 || sub == 4)
            return QLocale::Croatian;
        return QLocale::Serbian;
    case 0x2E: // Upper and Lower Sorbian
        return sub == 2 ? QLocale::LowerSorbian : QLocale::UpperSorbian;
    case 0x3B: // the Sami languages
        if (sub == 4 || sub == 5)
            return QLocale::LuleSami;
        if (sub == 6 || sub == 7)
            return QLocale::SouthernSami;
        if (sub == 8)
            return QLocale::SkoltSami;
        if (sub == 9)
            return QLocale::InariSami;
        return QLocale::NorthernSami;
    default:
        return fallback;
    }
}

} // namespace

QString EnglishLanguageName(LCID lcid)
{
    if (lcid > 0x000FFFFF) // bits above the sort identifier are reserved
        return QString();
    const auto primary = static_cast<std::uint16_t>(lcid & 0x3FF);
    const auto sub = static_cast<std::uint16_t>((lcid >> 10) & 0x3F);
    for (const auto &[id, language] : kPrimaryLanguages) {
        if (id == primary)
            return QLocale::languageToString(SharedPrimaryLanguage(primary, sub, language));
    }
    return QString();
}

LCID LcidFromIsoLanguage(const QString &code)
{
    if (code.size() != 2)
        return 0;
    const QLocale::Language wanted = QLocale::codeToLanguage(code.toLower(), QLocale::ISO639Part1);
    if (wanted == QLocale::AnyLanguage)
        return 0;
    for (const auto &[id, language] : kPrimaryLanguages) {
        if (language == wanted)
            return static_cast<LCID>(id | (kSubLangDefault << 10));
    }
    // Languages that share a primary identifier with another one.
    for (std::uint16_t primary : {0x14, 0x1A, 0x2E, 0x3B}) {
        for (std::uint16_t sub = 0; sub < 10; ++sub) {
            if (SharedPrimaryLanguage(primary, sub, QLocale::AnyLanguage) == wanted)
                return static_cast<LCID>(primary | (sub << 10));
        }
    }
    return 0;
}

} // namespace vcl
