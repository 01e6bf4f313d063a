#include "WindowTarget.h"

#include "Messages.h"
#include "WinControl.h"

#include <memory>
#include <mutex>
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
    std::mutex FLock;
    TControl *FControl;
};

// Targets by control. A target outlives its control so that a graph still holding it
// posts into nothing instead of into freed memory; retired targets are kept until exit.
std::mutex gTargetsLock;
std::unordered_map<const TControl *, TControlWindowTarget *> gTargets;
std::vector<std::unique_ptr<TControlWindowTarget>> gAllTargets;

void TControlWindowTarget::PostNotification(LONG message, LONG_PTR instanceData)
{
    std::lock_guard lock(FLock);
    if (FControl)
        PostMessage(FControl, static_cast<unsigned>(message), 0, instanceData);
}

QWidget *TControlWindowTarget::Widget()
{
    std::lock_guard lock(FLock);
    if (!FControl)
        return nullptr;
    if (auto *w = dynamic_cast<TWinControl *>(FControl))
        return w->ClientHandle();
    return FControl->Handle();
}

void TControlWindowTarget::Retire()
{
    std::lock_guard lock(FLock);
    FControl = nullptr;
}

} // namespace

IWindowTarget *WindowTarget(TControl *control)
{
    if (!control)
        return nullptr;
    std::lock_guard lock(gTargetsLock);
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
    std::lock_guard lock(gTargetsLock);
    if (auto it = gTargets.find(control); it != gTargets.end()) {
        it->second->Retire();
        gTargets.erase(it);
    }
}

} // namespace vcl
