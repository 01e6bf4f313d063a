#include "WindowTarget.h"

#include "Messages.h"
#include "WinControl.h"

#include "base/Mutex.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace vcl {

namespace {

class TControlWindowTarget final : public IWindowTarget {
public:
    explicit TControlWindowTarget(TControl *control) : FControl(control) {}
    void PostNotification(LONG message, LONG_PTR instanceData) override;
    QWidget *Widget() override;
    void Retire();

private:
    TMutex FLock;
    TControl *FControl GUARDED_BY(FLock);
};

// Targets by control. A target outlives its control so that a graph still holding it
// posts into nothing instead of into freed memory; retired targets are kept until exit.
TMutex gTargetsLock;
std::unordered_map<const TControl *, TControlWindowTarget *> gTargets GUARDED_BY(gTargetsLock);
std::vector<std::unique_ptr<TControlWindowTarget>> gAllTargets GUARDED_BY(gTargetsLock);

void TControlWindowTarget::PostNotification(LONG message, LONG_PTR instanceData)
{
    TLockGuard lock(FLock);
    if (FControl)
        PostMessage(FControl, static_cast<unsigned>(message), 0, instanceData);
}

QWidget *TControlWindowTarget::Widget()
{
    TLockGuard lock(FLock);
    if (!FControl)
        return nullptr;
    if (auto *w = dynamic_cast<TWinControl *>(FControl))
        return w->ClientHandle();
    return FControl->Handle();
}

void TControlWindowTarget::Retire()
{
    TLockGuard lock(FLock);
    FControl = nullptr;
}

} // namespace

IWindowTarget *WindowTarget(TControl *control)
{
    if (!control)
        return nullptr;
    TLockGuard lock(gTargetsLock);
    if (auto it = gTargets.find(control); it != gTargets.end())
        return it->second;
    auto target = std::make_unique<TControlWindowTarget>(control);
    TControlWindowTarget *raw = target.get();
    gAllTargets.push_back(std::move(target));
    gTargets.emplace(control, raw);
    return raw;
}

void RetireWindowTarget(const TControl *control)
{
    TLockGuard lock(gTargetsLock);
    if (auto it = gTargets.find(control); it != gTargets.end()) {
        it->second->Retire();
        gTargets.erase(it);
    }
}

} // namespace vcl
