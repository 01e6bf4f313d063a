// Property pages: a filter names the pages that show its settings (ISpecifyPropertyPages),
// and the property frame opens them in a dialog. The frame and the pages are built in
// platform/filters/pages (PropertyFrame.h registers pages); a player needs only this face.
#pragma once

#include "com/Com.h"
#include "dshow/Interfaces.h"

#include <functional>

class QDialog;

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

// Opens the pages for the first object in a modal dialog over `owner` (none: a top-level
// dialog) titled `caption`. S_OK after OK or Cancel; E_INVALIDARG without an object or
// pages; E_FAIL when the program has no GUI; the first Apply failure otherwise. GUI thread.
HRESULT OleCreatePropertyFrame(OAHWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount,
                               IUnknown **objects, ULONG pageCount, const CLSID *pages, DWORD locale,
                               DWORD reserved, void *reserved2);

// Tests answer the dialog instead of a user: the hook gets the dialog, already showing its
// pages, and works it as a user would (fields, buttons); returning QDialog::Accepted
// without having pressed OK counts as OK. An empty hook restores exec().
using TPropertyFrameHook = std::function<int(QDialog &dialog)>;
void SetPropertyFrameHook(TPropertyFrameHook hook);
