// Moving a control's hooks from one player to another, shared by the transport bar and the
// timeline. The control asks to be told when the new player goes, since the player may
// belong to another owner and be freed first.
#pragma once

#include "player/VxCommonPlayer.h"

#include <functional>

// Clears the hooks on Current, fills them on Value and stores it; false when Value already
// is the current player.
inline bool MovePlayerHooks(vcl::TComponent *Control, TVxCommonPlayer *&Current, TVxCommonPlayer *Value,
                            const std::function<void(TVxCommonPlayer *Player, bool Bind)> &BindHooks)
{
    if (Current == Value)
        return false;
    if (Current) {
        BindHooks(Current, false);
        Current->RemoveFreeNotification(Control);
    }
    Current = Value;
    if (Value) {
        BindHooks(Value, true);
        Value->FreeNotification(Control);
    }
    return true;
}
