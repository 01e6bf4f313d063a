// TTimer: raises OnTimer every Interval milliseconds on the thread that created it (the
// GUI thread) while Enabled and Interval > 0; never at design time. Changing Interval or
// Enabled restarts the count.
#pragma once

#include "Classes.h"

#include <memory>

class QTimer;

namespace vcl {

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent *AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned value);
    // Whether the timer is counting.
    bool Active() const;

    TNotifyEvent OnTimer;

    void Loaded() override;

protected:
    virtual void Timer();

private:
    void UpdateTimer();
    std::unique_ptr<QTimer> FTimer;
    bool FEnabled = true;
    unsigned FInterval = 1000;
};

} // namespace vcl
