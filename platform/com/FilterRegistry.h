// The filter registry: which filter classes exist, under which categories, with which
// merit and pin media types. It is what the system device enumerator lists and what the
// filter mapper (and the graph engine's automatic connection) searches.
//
// A category holds device entries. Registering a filter class adds one entry to each of
// its categories (the legacy filter category when it names none); further entries can be
// added directly, for example one per sound device, several sharing one renderer class.
// Entries are listed in registration order. The standard categories exist from the start.
#pragma once

#include "com/ClassRegistry.h"

#include <QString>
#include <map>
#include <variant>
#include <vector>

// Merit: how eagerly automatic graph building picks a filter.
inline constexpr DWORD MERIT_PREFERRED = 0x800000;
inline constexpr DWORD MERIT_NORMAL = 0x600000;
inline constexpr DWORD MERIT_UNLIKELY = 0x400000;
inline constexpr DWORD MERIT_DO_NOT_USE = 0x200000;
inline constexpr DWORD MERIT_SW_COMPRESSOR = 0x100000;
inline constexpr DWORD MERIT_HW_COMPRESSOR = 0x100050;

// The category whose entries are the categories themselves.
PVR_DEFINE_GUID(CLSID_ActiveMovieCategories, "{DA4E3DA0-D07D-11D0-BD50-00A0C911CE86}");
PVR_DEFINE_GUID(CLSID_LegacyAmFilterCategory, "{083863F1-70DE-11D0-BD40-00A0C911CE86}");
PVR_DEFINE_GUID(CLSID_VideoCompressorCategory, "{33D9A760-90C8-11D0-BD43-00A0C911CE86}");
PVR_DEFINE_GUID(CLSID_AudioCompressorCategory, "{33D9A761-90C8-11D0-BD43-00A0C911CE86}");
PVR_DEFINE_GUID(CLSID_AudioInputDeviceCategory, "{33D9A762-90C8-11D0-BD43-00A0C911CE86}");
PVR_DEFINE_GUID(CLSID_VideoInputDeviceCategory, "{860BB310-5D01-11D0-BD3B-00A0C911CE86}");
PVR_DEFINE_GUID(CLSID_AudioRendererCategory, "{E0F158E1-CB04-11D0-BD4E-00A0C911CE86}");
PVR_DEFINE_GUID(CLSID_MidiRendererCategory, "{4EFE2452-168A-11D1-BC76-00C04FB9453B}");

struct REGPINMEDIUM {
    CLSID clsMedium;
    DWORD dw1;
    DWORD dw2;
};

namespace com {

// GUID_NULL as a registered major type or subtype accepts any type (unless the search
// asks for an exact match).
struct TRegPinType {
    GUID MajorType;
    GUID SubType;
};

struct TRegFilterPin {
    bool Output = false;
    bool Rendered = false; // an input pin that renders what it receives
    QString Name;
    GUID Category = GUID_NULL; // pin category, GUID_NULL for none
    std::vector<TRegPinType> MediaTypes;
    std::vector<REGPINMEDIUM> Mediums;
};

struct TFilterRegistration {
    CLSID Clsid = GUID_NULL;
    QString FriendlyName;
    DWORD Merit = MERIT_NORMAL;
    std::vector<GUID> Categories; // empty: the legacy filter category
    std::vector<TRegFilterPin> Pins;
};

// A value in a device entry's property bag: text (VT_BSTR) or a 32-bit number (VT_I4).
using TPropertyValue = std::variant<QString, LONG>;
using TPropertyMap = std::map<QString, TPropertyValue>;

struct TDeviceEntry {
    GUID Category = GUID_NULL;
    CLSID Clsid = GUID_NULL;  // the class BindToObject creates; GUID_NULL: none
    TPropertyMap Properties;  // "FriendlyName", "CLSID" and whatever the class reads
};

// Adds or renames a category (listed in the category of categories).
void RegisterFilterCategory(REFGUID category, const QString &friendlyName, DWORD merit = MERIT_NORMAL);
// Removes a category and its entries; false when it was not registered.
bool UnregisterFilterCategory(REFGUID category);

// Registers the class (when `factory` is set) and its entries, whose bags hold
// "FriendlyName" and "CLSID" (braced text). A second registration of the same CLSID
// replaces the first, keeping its place in the lists.
void RegisterFilter(const TFilterRegistration &filter, TClassFactory factory);
// Registers a default-constructible filter class with its name, merit and pins.
template <class T>
void RegisterFilterClass(REFCLSID clsid, const char *name, DWORD merit, std::vector<TRegFilterPin> pins)
{
    TFilterRegistration registration;
    registration.Clsid = clsid;
    registration.FriendlyName = QString::fromUtf8(name);
    registration.Merit = merit;
    registration.Pins = std::move(pins);
    RegisterFilter(registration, ClassFactoryOf<T>());
}
// Removes the filter's entries and its class; false when it was not registered.
bool UnregisterFilter(REFCLSID clsid);

// A free-standing entry; returns its id for RemoveDeviceEntry.
std::uint64_t AddDeviceEntry(const TDeviceEntry &entry);
bool RemoveDeviceEntry(std::uint64_t id);

// The entries of one category, in order (for the category of categories: one entry per
// category with "FriendlyName", "CLSID" and "Merit").
std::vector<TDeviceEntry> CategoryEntries(REFGUID category);

// The search of the filter mapper. Input and output type lists hold pairs (major type,
// subtype); GUID_NULL in a requested pair matches any registered type.
struct TFilterQuery {
    bool ExactMatch = false; // true: registered GUID_NULL matches only a requested GUID_NULL
    DWORD MinMerit = 0;      // filters below this merit are left out, and do-not-use
                             // categories unless the floor is at most MERIT_DO_NOT_USE
    bool InputNeeded = false;
    std::vector<GUID> InputTypes;
    const REGPINMEDIUM *InputMedium = nullptr;
    const CLSID *InputPinCategory = nullptr;
    bool Render = false;
    bool OutputNeeded = false;
    std::vector<GUID> OutputTypes;
    const REGPINMEDIUM *OutputMedium = nullptr;
    const CLSID *OutputPinCategory = nullptr;
};

// Registered filters that satisfy the query, each once, highest merit first (ties in
// registration order).
std::vector<TFilterRegistration> MatchingFilters(const TFilterQuery &query);

// The entry a filter registration puts in its first category, for monikers of results.
TDeviceEntry FilterEntry(const TFilterRegistration &filter);

// Registers a filter for the lifetime of the object; for tests and plug-ins.
class TScopedFilterRegistration {
public:
    TScopedFilterRegistration(const TFilterRegistration &filter, TClassFactory factory) : FClsid(filter.Clsid) {
        RegisterFilter(filter, std::move(factory));
    }
    ~TScopedFilterRegistration() { UnregisterFilter(FClsid); }
    TScopedFilterRegistration(const TScopedFilterRegistration &) = delete;
    TScopedFilterRegistration &operator=(const TScopedFilterRegistration &) = delete;

private:
    CLSID FClsid;
};

} // namespace com
