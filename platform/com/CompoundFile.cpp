#include "com/CompoundFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <cstring>
#include <mutex>

namespace com_detail {
namespace {

constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Owns one GObject reference.
template <class T>
struct TGObject {
    T *Ptr = nullptr;
    explicit TGObject(T *p = nullptr) : Ptr(p) {}
    ~TGObject() { if (Ptr) g_object_unref(Ptr); }
    TGObject(const TGObject &) = delete;
    TGObject &operator=(const TGObject &) = delete;
};

void EnsureGsf() {
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // A damaged file makes the reader's internal checks complain on stderr; the caller
        // already gets STG_E_DOCFILECORRUPT, so those messages are dropped.
        g_log_set_handler("libgsf:msole", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                          [](const gchar *, GLogLevelFlags, const gchar *, gpointer) {}, nullptr);
    });
}

// CLSIDs in directory entries are stored in the on-disk GUID byte order.
void ClsidToDisk(const CLSID &c, guint8 out[16]) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<guint8>(c.Data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) out[4 + i] = static_cast<guint8>(c.Data2 >> (8 * i));
    for (int i = 0; i < 2; ++i) out[6 + i] = static_cast<guint8>(c.Data3 >> (8 * i));
    std::memcpy(out + 8, c.Data4, 8);
}
CLSID ClsidFromDisk(const guint8 in[16]) {
    CLSID c;
    c.Data1 = std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16 | std::uint32_t(in[3]) << 24;
    c.Data2 = static_cast<std::uint16_t>(in[4] | in[5] << 8);
    c.Data3 = static_cast<std::uint16_t>(in[6] | in[7] << 8);
    std::memcpy(c.Data4, in + 8, 8);
    return c;
}

bool ReadTree(GsfInfile *dir, TStorageNode &node, int depth) {
    if (depth > 64) return false; // a directory cycle in a damaged file
    guint8 clsid[16];
    if (GSF_IS_INFILE_MSOLE(dir) && gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(dir), clsid))
        node.Clsid = ClsidFromDisk(clsid);
    const int count = gsf_infile_num_children(dir);
    for (int i = 0; i < count; ++i) {
        TGObject<GsfInput> child(gsf_infile_child_by_index(dir, i));
        const char *name = gsf_infile_name_by_index(dir, i);
        if (!child.Ptr || !name) return false;
        TStorageChild entry;
        entry.Name = QString::fromUtf8(name);
        if (GSF_IS_INFILE(child.Ptr) && gsf_infile_num_children(GSF_INFILE(child.Ptr)) >= 0) {
            entry.Storage = std::make_shared<TStorageNode>();
            if (!ReadTree(GSF_INFILE(child.Ptr), *entry.Storage, depth + 1)) return false;
        } else {
            entry.Stream = std::make_shared<TStreamData>();
            TStreamData &data = *entry.Stream;
            TLockGuard lock(data.Lock); // not shared yet; the lock only satisfies the check
            const gsf_off_t size = gsf_input_size(child.Ptr);
            if (size < 0 || size > (gsf_off_t(1) << 30)) return false;
            data.Bytes.resize(static_cast<qsizetype>(size));
            if (size > 0 && !gsf_input_read(child.Ptr, static_cast<size_t>(size),
                                            reinterpret_cast<guint8 *>(data.Bytes.data())))
                return false;
        }
        node.Children.push_back(std::move(entry));
    }
    return true;
}

bool WriteTree(GsfOutfile *dir, const TStorageNode &node) {
    if (GSF_IS_OUTFILE_MSOLE(dir) && node.Clsid != GUID_NULL) {
        guint8 clsid[16];
        ClsidToDisk(node.Clsid, clsid);
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(dir), clsid);
    }
    for (const TStorageChild &c : node.Children) {
        const QByteArray name = c.Name.toUtf8();
        TGObject<GsfOutput> child(gsf_outfile_new_child(dir, name.constData(), c.Storage != nullptr));
        if (!child.Ptr) return false;
        bool ok;
        if (c.Storage) {
            ok = WriteTree(GSF_OUTFILE(child.Ptr), *c.Storage);
        } else {
            TStreamData &data = *c.Stream;
            TLockGuard lock(data.Lock);
            ok = data.Bytes.isEmpty() || gsf_output_write(child.Ptr, static_cast<size_t>(data.Bytes.size()),
                                                          reinterpret_cast<const guint8 *>(data.Bytes.constData()));
        }
        ok = gsf_output_close(child.Ptr) && ok;
        if (!ok) return false;
    }
    return true;
}

} // namespace

HRESULT ReadCompoundBytes(const QByteArray &bytes, TStorageNode &root) {
    if (bytes.size() < 8 || std::memcmp(bytes.constData(), kSignature, 8) != 0) return STG_E_FILEALREADYEXISTS;
    EnsureGsf();
    TGObject<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8 *>(bytes.constData()),
                                                  bytes.size(), FALSE));
    GError *error = nullptr;
    TGObject<GsfInfile> infile(input.Ptr ? gsf_infile_msole_new(input.Ptr, &error) : nullptr);
    if (error) g_error_free(error);
    if (!infile.Ptr) return STG_E_DOCFILECORRUPT;
    TStorageNode tree;
    if (!ReadTree(infile.Ptr, tree, 0)) return STG_E_DOCFILECORRUPT;
    root = std::move(tree);
    return S_OK;
}

HRESULT ReadCompoundFile(const QString &path, TStorageNode &root) {
    const QFileInfo info(path);
    if (!info.exists()) return info.dir().exists() ? STG_E_FILENOTFOUND : STG_E_PATHNOTFOUND;
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) return STG_E_ACCESSDENIED;
    return ReadCompoundBytes(file.readAll(), root);
}

HRESULT WriteCompoundFile(const QString &path, const TStorageNode &root) {
    const QFileInfo info(path);
    if (!info.dir().exists()) return STG_E_PATHNOTFOUND;
    if (info.isDir()) return STG_E_ACCESSDENIED;
    EnsureGsf();
    GError *error = nullptr;
    const QByteArray nativePath = QFile::encodeName(path);
    TGObject<GsfOutput> sink(gsf_output_stdio_new(nativePath.constData(), &error));
    if (error) g_error_free(error);
    if (!sink.Ptr) return STG_E_ACCESSDENIED;
    TGObject<GsfOutfile> outfile(gsf_outfile_msole_new(sink.Ptr));
    if (!outfile.Ptr) return STG_E_WRITEFAULT;
    bool ok = WriteTree(outfile.Ptr, root);
    ok = gsf_output_close(GSF_OUTPUT(outfile.Ptr)) && ok;
    // Closing the outfile closes its sink, which renames the finished file into place.
    if (!gsf_output_is_closed(sink.Ptr)) ok = gsf_output_close(sink.Ptr) && ok;
    return ok ? S_OK : STG_E_WRITEFAULT;
}

} // namespace com_detail
