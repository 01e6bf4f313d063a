// The Qt event that carries a posted window message to a control's widget.
#pragma once

#include "Messages.h"

#include <QEvent>

namespace vcl {

class TMessageEvent : public QEvent {
public:
    static QEvent::Type EventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    explicit TMessageEvent(const TMessage &message) : QEvent(EventType()), Message(message) {}
    TMessage Message;
};

// Kept by the controls: only registered controls receive posted messages.
void RegisterMessageTarget(const TControl *control);
void UnregisterMessageTarget(const TControl *control);

} // namespace vcl
