// libFuzzer target for the settings file reader: any bytes must parse without a crash
// or hang, every key found must be readable, and what is kept must survive a write-out
// and a second read unchanged.
#include "settings/IniFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMemIniFile ini;
    ini.SetBytes(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    for (const QString &section : ini.SectionNames()) {
        for (const QString &line : *ini.SectionLines(section)) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq >= 0 && !ini.ReadString(section, line.first(eq)))
                std::abort();
        }
    }
    const QByteArray written = ini.Bytes();
    TMemIniFile again;
    again.SetBytes(written);
    if (again.Bytes() != written)
        std::abort();
    return 0;
}
