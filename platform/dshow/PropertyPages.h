// Property pages: a filter names the pages that show its settings (ISpecifyPropertyPages),
// and a property frame (filters/pages/PropertyFrame.h) opens them in a dialog.
#pragma once

#include "com/Com.h"

// A counted array of GUIDs; pElems is CoTaskMemAlloc'd and the receiver frees it.
struct CAUUID {
    ULONG cElems;
    GUID *pElems;
};

class ISpecifyPropertyPages : public IUnknown {
public:
    PVR_COM_INTERFACE(ISpecifyPropertyPages, IUnknown, "{B196B28B-BAB4-101A-B69C-00AA00341D07}")
    virtual HRESULT GetPages(CAUUID *pages) = 0;
};
