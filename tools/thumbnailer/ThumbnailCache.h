// The desktop's shared thumbnail cache, as file managers read it: PNG pictures in
// $XDG_CACHE_HOME/thumbnails (~/.cache/thumbnails) under normal (128), large (256),
// x-large (512) or xx-large (1024), each named by the MD5 of its file's URI and carrying
// the file's URI and modification time (Thumb::URI, Thumb::MTime). A cached picture is
// current while both still match its file.
#pragma once

#include "Thumbnailer.h"

#include <QString>

namespace thumbnailer {

struct TCacheEntry {
    QString Path;  // the picture in the cache
    QString Uri;   // file:// URI of the recording
    qint64 MTime;  // the recording's modification time, seconds since 1970
    qint64 Size;   // the recording's size in bytes
    int Box;       // the size of the cache folder the picture belongs in
};

// The cache entry of `input` for thumbnails that fit into `box` x `box`: the smallest
// cache size that holds them.
TCacheEntry CacheEntryFor(const QString &input, int box);

// True when the entry's picture exists and names the recording as it is now.
bool IsCurrent(const TCacheEntry &entry);

// The text chunks a cached picture carries.
TPictureText CacheText(const TCacheEntry &entry);

// Creates the entry's cache folder (private to the user) when it is missing; false with
// the reason in `error`.
bool MakeCacheFolder(const TCacheEntry &entry, QString &error);

} // namespace thumbnailer
