// The property frame: a dialog holding the property pages a filter names, each showing
// the filter's real settings and writing them back when the user presses OK or Apply.
// Pages are registered by class identifier by the filters that offer them. GUI thread.
#pragma once

#include "dshow/Interfaces.h"

#include <functional>
#include <memory>

class QDialog;
class QWidget;

// One page of the frame, made for one object.
class TPropertyPage {
public:
    virtual ~TPropertyPage() = default;
    virtual QString Title() const = 0;
    // The page's widget, showing the object's current settings (owned by the frame).
    virtual QWidget *Build(IUnknown *object) = 0;
    // Writes the values shown back to the object; the first failure is returned.
    virtual HRESULT Apply() = 0;
};
using TPropertyPageFactory = std::function<std::unique_ptr<TPropertyPage>()>;

// Makes a page class known to the frame (idempotent for one identifier).
void RegisterPropertyPage(REFCLSID page, TPropertyPageFactory factory);

// Opens the pages for the first object in a modal dialog over `owner` (none: a top-level
// dialog) titled `caption`. S_OK after OK or Cancel; E_INVALIDARG without an object or
// pages; E_FAIL when the program has no GUI; the first Apply failure otherwise.
HRESULT OleCreatePropertyFrame(OAHWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount,
                               IUnknown **objects, ULONG pageCount, const CLSID *pages, DWORD locale,
                               DWORD reserved, void *reserved2);

// Tests answer the dialog instead of a user: the hook gets the dialog, already showing its
// pages, and works it as a user would (fields, buttons); returning QDialog::Accepted
// without having pressed OK counts as OK. An empty hook restores exec().
using TPropertyFrameHook = std::function<int(QDialog &dialog)>;
void SetPropertyFrameHook(TPropertyFrameHook hook);
