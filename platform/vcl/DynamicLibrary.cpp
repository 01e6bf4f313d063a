#include "vcl/DynamicLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace vcl {

namespace {

QString ExecutableFolder() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

HMODULE Open(const QString &path) {
    return dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

HMODULE LoadLibrary(const QString &name) {
    QString file = name;
    if (file.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        file = file.left(file.size() - 4) + QLatin1String(".so");
    if (file.isEmpty()) return nullptr;
    if (file.contains(QLatin1Char('/'))) return Open(file);
    if (HMODULE beside = Open(ExecutableFolder() + QLatin1Char('/') + file)) return beside;
    return Open(file);
}

void *GetProcAddress(HMODULE module, const char *name) {
    return module ? dlsym(module, name) : nullptr;
}

void FreeLibrary(HMODULE module) {
    if (module) dlclose(module);
}

} // namespace vcl
