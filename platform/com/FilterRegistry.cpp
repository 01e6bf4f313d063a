#include "base/Mutex.h"
#include "com/FilterRegistry.h"

#include <algorithm>

namespace {

using namespace com;

struct TCategory {
    GUID Id;
    QString Name;
    DWORD Merit;
};

struct TStoredEntry {
    std::uint64_t Id;
    TDeviceEntry Entry;
    CLSID Filter; // the filter registration that made it, GUID_NULL for a free-standing entry
};

struct TRegistry {
    TMutex Lock;
    std::vector<TCategory> Categories GUARDED_BY(Lock);
    std::vector<TFilterRegistration> Filters GUARDED_BY(Lock);
    std::vector<TStoredEntry> Entries GUARDED_BY(Lock);
    std::uint64_t NextId GUARDED_BY(Lock) = 1;

    TRegistry() {
        Categories = {
            {CLSID_LegacyAmFilterCategory, "DirectShow Filters", MERIT_NORMAL},
            {CLSID_VideoCompressorCategory, "Video Compressors", MERIT_DO_NOT_USE},
            {CLSID_AudioCompressorCategory, "Audio Compressors", MERIT_DO_NOT_USE},
            {CLSID_VideoInputDeviceCategory, "Video Capture Sources", MERIT_DO_NOT_USE},
            {CLSID_AudioInputDeviceCategory, "Audio Capture Sources", MERIT_DO_NOT_USE},
            {CLSID_AudioRendererCategory, "Audio Renderers", MERIT_NORMAL},
            {CLSID_MidiRendererCategory, "Midi Renderers", MERIT_NORMAL},
        };
    }

    const TCategory *FindCategory(REFGUID id) const REQUIRES(Lock) {
        for (const TCategory &c : Categories)
            if (c.Id == id) return &c;
        return nullptr;
    }
};

TRegistry &Registry() {
    static TRegistry *registry = new TRegistry; // process lifetime, used during exit too
    return *registry;
}

std::vector<GUID> CategoriesOf(const TFilterRegistration &filter) {
    return filter.Categories.empty() ? std::vector<GUID>{CLSID_LegacyAmFilterCategory} : filter.Categories;
}

bool GuidMatches(REFGUID requested, REFGUID registered, bool exact) {
    return requested == GUID_NULL || requested == registered || (!exact && registered == GUID_NULL);
}

bool PinMatches(const TRegFilterPin &pin, const std::vector<GUID> &types, const REGPINMEDIUM *medium,
                const CLSID *category, bool render, bool exact) {
    if (render && !pin.Rendered) return false;
    if (category && pin.Category != *category) return false;
    if (medium && std::none_of(pin.Mediums.begin(), pin.Mediums.end(), [medium](const REGPINMEDIUM &m) {
            return m.clsMedium == medium->clsMedium && m.dw1 == medium->dw1 && m.dw2 == medium->dw2;
        }))
        return false;
    if (types.empty()) return true;
    for (std::size_t i = 0; i + 1 < types.size(); i += 2)
        for (const TRegPinType &t : pin.MediaTypes)
            if (GuidMatches(types[i], t.MajorType, exact) && GuidMatches(types[i + 1], t.SubType, exact))
                return true;
    return false;
}

// Whether some pin of the given direction satisfies the constraints (true when there are
// no constraints for that direction).
bool SideMatches(const TFilterRegistration &filter, bool output, bool needed, const std::vector<GUID> &types,
                 const REGPINMEDIUM *medium, const CLSID *category, bool render, bool exact) {
    if (!needed && types.empty() && !medium && !category && !render) return true;
    return std::any_of(filter.Pins.begin(), filter.Pins.end(), [&](const TRegFilterPin &pin) {
        return pin.Output == output && PinMatches(pin, types, medium, category, render, exact);
    });
}

} // namespace

void com::RegisterFilterCategory(REFGUID category, const QString &friendlyName, DWORD merit) {
    TRegistry &r = Registry();
    TLockGuard lock(r.Lock);
    for (TCategory &c : r.Categories)
        if (c.Id == category) {
            c.Name = friendlyName;
            c.Merit = merit;
            return;
        }
    r.Categories.push_back({category, friendlyName, merit});
}

bool com::UnregisterFilterCategory(REFGUID category) {
    TRegistry &r = Registry();
    TLockGuard lock(r.Lock);
    const auto removed = std::erase_if(r.Categories, [&](const TCategory &c) { return c.Id == category; });
    std::erase_if(r.Entries, [&](const TStoredEntry &e) { return e.Entry.Category == category; });
    return removed > 0;
}

TDeviceEntry com::FilterEntry(const TFilterRegistration &filter) {
    TDeviceEntry entry;
    entry.Category = CategoriesOf(filter).front();
    entry.Clsid = filter.Clsid;
    entry.Properties["FriendlyName"] = filter.FriendlyName;
    entry.Properties["CLSID"] = GUIDToString(filter.Clsid);
    return entry;
}

void com::RegisterFilter(const TFilterRegistration &filter, TClassFactory factory) {
    if (factory) RegisterComClass(filter.Clsid, std::move(factory));
    TRegistry &r = Registry();
    TLockGuard lock(r.Lock);
    auto known = std::find_if(r.Filters.begin(), r.Filters.end(),
                              [&](const TFilterRegistration &f) { return f.Clsid == filter.Clsid; });
    if (known != r.Filters.end())
        *known = filter;
    else
        r.Filters.push_back(filter);

    const std::vector<GUID> categories = CategoriesOf(filter);
    std::erase_if(r.Entries, [&](const TStoredEntry &e) {
        return e.Filter == filter.Clsid &&
               std::find(categories.begin(), categories.end(), e.Entry.Category) == categories.end();
    });
    for (const GUID &category : categories) {
        TDeviceEntry entry = FilterEntry(filter);
        entry.Category = category;
        auto old = std::find_if(r.Entries.begin(), r.Entries.end(), [&](const TStoredEntry &e) {
            return e.Filter == filter.Clsid && e.Entry.Category == category;
        });
        if (old != r.Entries.end())
            old->Entry = std::move(entry);
        else
            r.Entries.push_back({r.NextId++, std::move(entry), filter.Clsid});
    }
}

bool com::UnregisterFilter(REFCLSID clsid) {
    bool known;
    {
        TRegistry &r = Registry();
        TLockGuard lock(r.Lock);
        known = std::erase_if(r.Filters, [&](const TFilterRegistration &f) { return f.Clsid == clsid; }) > 0;
        std::erase_if(r.Entries, [&](const TStoredEntry &e) { return e.Filter == clsid; });
    }
    if (known) UnregisterComClass(clsid);
    return known;
}

std::uint64_t com::AddDeviceEntry(const TDeviceEntry &entry) {
    TRegistry &r = Registry();
    TLockGuard lock(r.Lock);
    const std::uint64_t id = r.NextId++;
    r.Entries.push_back({id, entry, GUID_NULL});
    return id;
}

bool com::RemoveDeviceEntry(std::uint64_t id) {
    TRegistry &r = Registry();
    TLockGuard lock(r.Lock);
    return std::erase_if(r.Entries, [id](const TStoredEntry &e) { return e.Id == id && e.Filter == GUID_NULL; }) > 0;
}

std::vector<TDeviceEntry> com::CategoryEntries(REFGUID category) {
    TRegistry &r = Registry();
    TLockGuard lock(r.Lock);
    std::vector<TDeviceEntry> result;
    if (category == CLSID_ActiveMovieCategories) {
        for (const TCategory &c : r.Categories) {
            TDeviceEntry entry;
            entry.Category = CLSID_ActiveMovieCategories;
            entry.Clsid = c.Id;
            entry.Properties["FriendlyName"] = c.Name;
            entry.Properties["CLSID"] = GUIDToString(c.Id);
            entry.Properties["Merit"] = static_cast<LONG>(c.Merit);
            result.push_back(std::move(entry));
        }
        return result;
    }
    if (!r.FindCategory(category)) return result;
    for (const TStoredEntry &e : r.Entries)
        if (e.Entry.Category == category) result.push_back(e.Entry);
    return result;
}

std::vector<TFilterRegistration> com::MatchingFilters(const TFilterQuery &q) {
    TRegistry &r = Registry();
    TLockGuard lock(r.Lock);
    std::vector<TFilterRegistration> result;
    for (const TFilterRegistration &f : r.Filters) {
        if (f.Merit < q.MinMerit) continue;
        const std::vector<GUID> categories = CategoriesOf(f);
        // Categories marked do-not-use (compressors, capture sources) are searched only when
        // the floor admits do-not-use filters; ordinary categories always are.
        const DWORD categoryFloor = std::min<DWORD>(q.MinMerit, MERIT_DO_NOT_USE + 1);
        const bool listed = std::any_of(categories.begin(), categories.end(), [&](const GUID &id) REQUIRES(r.Lock) {
            const TCategory *c = r.FindCategory(id);
            return c && c->Merit >= categoryFloor;
        });
        if (!listed) continue;
        if (!SideMatches(f, false, q.InputNeeded, q.InputTypes, q.InputMedium, q.InputPinCategory, q.Render,
                         q.ExactMatch))
            continue;
        if (!SideMatches(f, true, q.OutputNeeded, q.OutputTypes, q.OutputMedium, q.OutputPinCategory, false,
                         q.ExactMatch))
            continue;
        result.push_back(f);
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const TFilterRegistration &a, const TFilterRegistration &b) { return a.Merit > b.Merit; });
    return result;
}
