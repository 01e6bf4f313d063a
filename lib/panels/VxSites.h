// The item records of the thumbnail grids: TSite, one item with its controls, owned by
// its panel through the item list; TSiteEx, a fixed-size 516-byte copy of an item's texts
// and picture number for callers (and the record of the web panel's sites file).
#pragma once

#include <QString>
#include <cstdint>

namespace vcl {
class TShape;
class TLabel;
class TImage;
} // namespace vcl

struct TSite {
    QString SiteName;             // shown name: page title, or the recording's file name
    QString URLSite;              // page address, or the name a recording item is found by
    int32_t PicNum = 0;           // number of the item's picture file; 0 for none
    vcl::TShape *Shape = nullptr; // background rectangle
    vcl::TLabel *Number = nullptr;
    vcl::TLabel *Caption = nullptr;
    vcl::TImage *Image = nullptr;
    bool UserData = false;        // the item lay in view at the last layout
};
using PSite = TSite *;

// A text of at most 255 single-byte characters in the ANSI code page: a length byte and
// 255 bytes, as fixed-size records store them.
struct TShortString255 {
    uint8_t Length = 0;
    char Chars[255] = {};

    QString ToString() const;
    // Stores the first 255 characters of text (a surrogate pair is one character);
    // characters the code page cannot hold become '?'.
    void Assign(const QString &text);
};

struct TSiteEx {
    TShortString255 SiteName;
    TShortString255 URLSite;
    int32_t PicNum = 0;
};
static_assert(sizeof(TShortString255) == 256);
static_assert(sizeof(TSiteEx) == 516);
