// The property frame: a dialog holding the property pages a filter names, each showing
// the filter's real settings and writing them back when the user presses OK or Apply.
// Pages are registered by class identifier by the filters that offer them; the frame is
// opened through dshow/PropertyPages.h. GUI thread.
#pragma once

#include "dshow/PropertyPages.h"

#include <memory>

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
