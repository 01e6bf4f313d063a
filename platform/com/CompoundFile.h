// Reading and writing whole compound files with libgsf. The tree is kept in memory by the
// storage objects; these functions turn it into a file and back.
#pragma once

#include "com/MemoryStream.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace com_detail {

struct TStorageNode;

struct TStorageChild {
    QString Name;
    std::shared_ptr<TStreamData> Stream;  // set for a stream
    std::shared_ptr<TStorageNode> Storage; // set for a sub-storage
};

// A storage's directory; sub-storages read from a file are kept so a rewrite keeps them.
struct TStorageNode {
    CLSID Clsid = GUID_NULL;
    std::vector<TStorageChild> Children;
};

// S_OK with the tree, or the failure StgOpenStorage reports.
HRESULT ReadCompoundFile(const QString &path, TStorageNode &root);
// The same over the file's bytes: STG_E_FILEALREADYEXISTS without the compound-file
// signature, STG_E_DOCFILECORRUPT when the structure cannot be read.
HRESULT ReadCompoundBytes(const QByteArray &bytes, TStorageNode &root);
// S_OK, or STG_E_WRITEFAULT / STG_E_ACCESSDENIED / STG_E_PATHNOTFOUND.
HRESULT WriteCompoundFile(const QString &path, const TStorageNode &root);

} // namespace com_detail
