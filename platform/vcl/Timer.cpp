#include "Timer.h"

#include "Application.h"

#include <QTimer>

namespace vcl {

TTimer::TTimer(TComponent *AOwner) : TComponent(AOwner), FTimer(std::make_unique<QTimer>())
{
    FTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [this] { CallGuarded(this, [this] { Timer(); }); });
    UpdateTimer();
}

TTimer::~TTimer()
{
    FTimer->stop();
}

void TTimer::SetEnabled(bool value)
{
    if (FEnabled == value)
        return;
    FEnabled = value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned value)
{
    if (FInterval == value)
        return;
    FInterval = value;
    UpdateTimer();
}

bool TTimer::Active() const
{
    return FTimer->isActive();
}

void TTimer::Loaded()
{
    TComponent::Loaded();
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    FTimer->stop();
    if (FEnabled && FInterval > 0 && !ComponentState().Contains(csDesigning))
        FTimer->start(static_cast<int>(FInterval));
}

void TTimer::Timer()
{
    if (OnTimer)
        OnTimer(this);
}

} // namespace vcl
