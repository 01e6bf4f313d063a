#include "PropertyFrame.h"

#include "base/Mutex.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <map>
#include <vector>

namespace {

TMutex registryLock;
std::map<GUID, TPropertyPageFactory> &Registry() REQUIRES(registryLock)
{
    static std::map<GUID, TPropertyPageFactory> pages;
    return pages;
}
TPropertyFrameHook frameHook;

// The first failure of the pages' Apply, S_OK when all wrote their values.
HRESULT ApplyAll(const std::vector<std::unique_ptr<TPropertyPage>> &pages)
{
    HRESULT first = S_OK;
    for (const auto &page : pages) {
        const HRESULT hr = page->Apply();
        if (FAILED(hr) && SUCCEEDED(first))
            first = hr;
    }
    return first;
}

} // namespace

void RegisterPropertyPage(REFCLSID page, TPropertyPageFactory factory)
{
    TLockGuard lock(registryLock);
    Registry()[page] = std::move(factory);
}

void SetPropertyFrameHook(TPropertyFrameHook hook) { frameHook = std::move(hook); }

HRESULT OleCreatePropertyFrame(OAHWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount, IUnknown **objects,
                               ULONG pageCount, const CLSID *pages, DWORD, DWORD, void *)
{
    if (objectCount == 0 || !objects || !objects[0] || pageCount == 0 || !pages)
        return E_INVALIDARG;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return E_FAIL;
    std::vector<std::unique_ptr<TPropertyPage>> made;
    {
        TLockGuard lock(registryLock);
        for (ULONG i = 0; i < pageCount; ++i)
            if (auto it = Registry().find(pages[i]); it != Registry().end())
                made.push_back(it->second());
    }
    if (made.empty())
        return E_INVALIDARG;

    QDialog dialog(owner ? owner->Widget() : nullptr);
    dialog.setWindowTitle(caption ? QString::fromStdU16String(caption) : QString());
    if (x || y)
        dialog.move(static_cast<int>(x), static_cast<int>(y));
    auto *layout = new QVBoxLayout(&dialog);
    auto *tabs = new QTabWidget(&dialog);
    layout->addWidget(tabs);
    for (const auto &page : made)
        tabs->addTab(page->Build(objects[0]), page->Title());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, &dialog);
    layout->addWidget(buttons);
    HRESULT result = S_OK;
    const auto apply = [&] {
        const HRESULT hr = ApplyAll(made);
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
        return hr;
    };
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        if (SUCCEEDED(apply()))
            dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, &dialog, [&] { apply(); });

    if (frameHook) {
        dialog.show();
        if (frameHook(dialog) == QDialog::Accepted && dialog.result() != QDialog::Accepted)
            apply();
    } else {
        dialog.exec();
    }
    return result;
}
