// Language names of Windows locale identifiers (LCIDs). An LCID carries a language
// identifier in its low 16 bits: a primary language in bits 0-9 and a sub-language
// (mostly the country) in bits 10-15; the sort order above is ignored here. The names are
// Qt's English language names, so "German" for 0x0407 and 0x0807 alike.
#pragma once

#include <QString>
#include <cstdint>

namespace vcl {

using LCID = std::uint32_t;

// The English name of the language an LCID names, as LOCALE_SENGLANGUAGE gives it;
// empty for an identifier that names no language (neutral, invariant, unknown ones).
QString EnglishLanguageName(LCID lcid);

// The LCID of a two-letter ISO 639-1 language code (as DVDs store them), with the
// language's default sub-language; 0 for a code no LCID stands for.
LCID LcidFromIsoLanguage(const QString &code);

} // namespace vcl
