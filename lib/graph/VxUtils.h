// Small platform helpers the media units share: TSysDevEnum lists the filter categories
// and the filters of one category through the system device enumerator and creates a
// listed filter; IsWritableFile, the Windows version class and the DirectX check used by
// the player at construction; and AddGraphToRot, which publishes a filter graph in the
// running object table for inspection tools.
//
// COM must be initialised on the calling thread; a TSysDevEnum is used by one thread.
#pragma once

#include "com/Com.h"
#include "com/Moniker.h"
#include "dshow/Interfaces.h"
#include "vcl/Classes.h"

#include <QString>
#include <memory>
#include <vector>

// A listed category or filter: a 255-character ANSI name (length byte, then the
// characters) and a class identifier, 272 bytes as stored records hold it.
struct TFilCatNode {
    BYTE FriendlyNameLength = 0;
    char FriendlyName[255] = {};
    GUID CLSID = GUID_NULL;

    QString FriendlyNameText() const;
    // Converts to the ANSI code page ('?' for characters it lacks) and keeps 255 at most.
    void SetFriendlyName(const QString &name);
};
static_assert(sizeof(TFilCatNode) == 272, "TFilCatNode is a 272-byte record");
using PFilCatNode = TFilCatNode *;

class TSysDevEnum : public vcl::TObject {
public:
    // Fills the category list from the category of categories.
    TSysDevEnum();
    // As above, then selects `guid`.
    explicit TSysDevEnum(const GUID &guid);
    ~TSysDevEnum() override;
    TSysDevEnum(const TSysDevEnum &) = delete;
    TSysDevEnum &operator=(const TSysDevEnum &) = delete;

    // Stores the category and refills the filter list from it.
    void SelectGUIDCategory(const GUID &guid);
    // Selects the category at that position of the category list; a position outside the
    // list selects no category (an empty filter list).
    void SelectIndexCategory(int index);

    int CountCategories() const { return static_cast<int>(FCategories.size()); }
    int CountFilters() const { return static_cast<int>(FFilters.size()); }
    // Copies of the records; an empty record for a position outside the list.
    TFilCatNode Categories(int item) const { return GetCategory(item); }
    TFilCatNode Filters(int item) const { return GetFilter(item); }

    // The moniker / filter object of the filter at that position of the selected category;
    // empty outside 0 .. CountFilters - 1 or when the enumeration fails.
    ComPtr<IMoniker> GetMoniker(int index);
    ComPtr<IBaseFilter> GetBaseFilter(int index);
    // The filter object of the first listed filter with that class identifier; empty
    // when none is listed.
    ComPtr<IBaseFilter> GetBaseFilter(const GUID &guid);

private:
    using TNodeList = std::vector<std::unique_ptr<TFilCatNode>>;

    TFilCatNode GetCategory(int item) const;
    TFilCatNode GetFilter(int item) const;
    void GetCat(TNodeList &list, const GUID &category);
    // The moniker at `index` of a fresh enumeration of the selected category.
    ComPtr<IMoniker> MonikerAt(int index);

    GUID FGUID = GUID_NULL;
    TNodeList FCategories;
    TNodeList FFilters;
    PFilCatNode ACategory = nullptr; // the record being filled
};

// True unless the file is missing or its attributes (of the link target) say read-only,
// which on this host is a file without its owner's write permission.
bool IsWritableFile(const QString &Filename);

enum TWinVersion : int {
    wvUnSupported = 0,
    wv98 = 1,
    wvWin2000 = 2,
    wvWinXP = 3,
    wvVista = 4,
    wvWin7 = 5,
};

// Classification of a reported Windows version: the 9x family from 4.0 on is wv98; the
// NT family from 5.0 on is wvWin2000 for minor version 0 and wvWinXP otherwise.
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
TWinVersion ClassifyWinVersion(DWORD platformId, DWORD majorVersion, DWORD minorVersion);
// This host reports itself as an NT-family system of version 5.1, a supported system.
TWinVersion GetWinVersionClass();

// True when the video renderers are built into the program (the Direct3D renderer's
// class is registered), which stands for the DirectX 8.1 libraries being present.
bool DirectX81Present();

// Add true: registers the graph in the running object table under the item moniker
// "!FilterGraph XXXXXXXX pid YYY" (the graph pointer's low 32 bits as eight upper-case
// hexadecimal digits, the process id in upper-case hexadecimal) and puts the cookie in
// Register. Add false: revokes Register and sets it to 0. Failures leave the graph
// unregistered.
void AddGraphToRot(IGraphBuilder *Graph, bool Add, DWORD &Register);
// The item name AddGraphToRot registers for a graph.
QString RotGraphName(IGraphBuilder *Graph);
