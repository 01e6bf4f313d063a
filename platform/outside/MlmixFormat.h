// ".mlmix" frame index files: the single definition of the format, shared by the index
// server (IndexServer.h), which reads it, and the indexing tool (tools/mlmix), which writes it.
//
// A file describes one recording and holds one or more indexes, one per indexed stream;
// each index lists its frames in presentation order. All integers are little-endian and
// signed unless noted; a text is a 32-bit byte count followed by that many bytes of UTF-8.
//
// Version 1:
//
//   size   field
//   8      magic: 'M' 'L' 'M' 'I' 'X' 0x0D 0x0A 0x1A (the line-end bytes catch text-mode copies)
//   4      format version (unsigned), 1
//   text   media file name: the recording's file name without its folder
//   text   media file type code: FFmpeg's short name of the container ("mpeg", "mpegts", ...)
//   4      number of indexes (unsigned), at least 1
//   then, per index:
//   text   index type code ("video")
//   4      validity bits (unsigned): 1 program number, 2 PID, 4 stream id, 8 sub-stream id
//   4 x 4  program number, PID, stream id, sub-stream id (0 when not valid)
//   4      number of entries (unsigned)
//   24 x n entries:
//            0   4  frame number
//            4   1  validity bits: 1 time, 2 frame number, 4 byte offset
//            5   1  picture type: 'I', 'B', 'P', or 0 when unknown
//            6   2  zero
//            8   8  media time in 100 ns units, counted from the start of the stream
//           16   8  byte offset of the frame's first packet in the recording (0 when not valid)
//
// The file ends right after the last entry of the last index. Texts are at most
// kMaxTextBytes long. Anything else (wrong magic, unknown version, unknown bits, counts the
// file is too short for, trailing bytes, a value whose validity bit is clear but which is
// not 0) makes the whole file unreadable: a reader either gets every index or none, never
// allocates more than the file's own size, and reads no part of the file before the header
// fields and counts that describe it have been checked.
#pragma once

#include "com/HResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <vector>

namespace mlmix {

inline constexpr std::uint32_t kVersion = 1;
inline constexpr char kMagic[8] = {'M', 'L', 'M', 'I', 'X', 0x0D, 0x0A, 0x1A};
inline constexpr std::uint32_t kMaxTextBytes = 4096;
inline constexpr int kEntryBytes = 24;
// Larger files are refused rather than read into memory (about 44 million entries).
inline constexpr qint64 kMaxFileBytes = qint64(1) << 30;

struct TEntry {
    std::int32_t Number = 0;
    bool TimeValid = false;
    bool NumberValid = false;
    bool OffsetValid = false;
    char PictureType = 0; // 'I', 'B', 'P' or 0
    std::int64_t Time = 0;
    std::int64_t Offset = 0;

    friend bool operator==(const TEntry &, const TEntry &) = default;
};

// An optional stream identification number of an index.
struct TStreamNumber {
    bool Valid = false;
    std::int32_t Value = 0;

    friend bool operator==(const TStreamNumber &, const TStreamNumber &) = default;
};

struct TIndex {
    QString TypeCode;
    TStreamNumber ProgramNumber;
    TStreamNumber Pid;
    TStreamNumber StreamId;
    TStreamNumber SubStreamId;
    std::vector<TEntry> Entries;

    friend bool operator==(const TIndex &, const TIndex &) = default;
};

struct TFile {
    QString MediaFileName;
    QString MediaFileTypeCode;
    std::vector<TIndex> Indexes;

    friend bool operator==(const TFile &, const TFile &) = default;
};

// Reading. Results: S_OK; VFW_E_FILE_TOO_SHORT for an empty or truncated file or counts the
// file cannot hold; VFW_E_INVALID_FILE_FORMAT for a wrong magic or any other malformation;
// VFW_E_INVALID_FILE_VERSION for a version other than kVersion. `file` is replaced only on
// success.
HRESULT Parse(QByteArrayView bytes, TFile &file);
// As Parse, plus STG_E_FILENOTFOUND for a missing file or a folder, STG_E_ACCESSDENIED when
// it cannot be opened, VFW_E_INVALID_FILE_FORMAT for anything but a regular file (a named
// pipe or a device would block or never end), STG_E_READFAULT when reading fails and
// E_OUTOFMEMORY above kMaxFileBytes.
HRESULT Load(const QString &path, TFile &file);

// Writing. E_INVALIDARG (and nothing written) for a file Parse would refuse: no index, a
// text longer than kMaxTextBytes, or a picture type other than 'I', 'B', 'P' or 0. A value
// whose validity flag is false is written as 0.
HRESULT Serialize(const TFile &file, QByteArray &bytes);
// Writes atomically (a partly written file never replaces the old one, see files::ReplaceFile);
// STG_E_WRITEFAULT when the file cannot be written, with the reason in `reason` if given.
HRESULT Save(const QString &path, const TFile &file, QString *reason = nullptr);

} // namespace mlmix
