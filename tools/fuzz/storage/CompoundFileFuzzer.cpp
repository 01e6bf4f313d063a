// libFuzzer target for the compound-file reader: any bytes must give a tree or a failure
// result without a crash or hang, and a tree that was read must survive a write-out and a
// second read unchanged.
#include "com/CompoundFile.h"

#include <QDir>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

using namespace com_detail;

namespace {

bool SameTree(const TStorageNode &a, const TStorageNode &b) {
    if (a.Clsid != b.Clsid || a.Children.size() != b.Children.size()) return false;
    for (std::size_t i = 0; i < a.Children.size(); ++i) {
        const TStorageChild &x = a.Children[i];
        // The writer may order entries differently; look the name up.
        const TStorageChild *y = nullptr;
        for (const TStorageChild &c : b.Children)
            if (c.Name == x.Name) y = &c;
        if (!y || bool(x.Storage) != bool(y->Storage)) return false;
        if (x.Storage ? !SameTree(*x.Storage, *y->Storage) : x.Stream->Bytes != y->Stream->Bytes) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    TStorageNode tree;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const HRESULT hr = ReadCompoundBytes(bytes, tree);
    if (hr != S_OK && hr != STG_E_FILEALREADYEXISTS && hr != STG_E_DOCFILECORRUPT) std::abort();
    if (hr != S_OK) return 0;
    // Names the writer cannot store (duplicates, over-long) make a rewrite pointless.
    for (const TStorageChild &c : tree.Children)
        if (c.Name.isEmpty() || c.Name.size() > 31) return 0;
    const QString path = QDir::temp().filePath(QString("compound-fuzz-%1.stg").arg(getpid()));
    if (WriteCompoundFile(path, tree) != S_OK) std::abort();
    TStorageNode again;
    if (ReadCompoundFile(path, again) != S_OK || !SameTree(tree, again)) std::abort();
    return 0;
}
