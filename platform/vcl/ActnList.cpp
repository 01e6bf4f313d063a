#include "ActnList.h"

#include <algorithm>

namespace vcl {

TAction::TAction(TComponent *AOwner) : TComponent(AOwner) {}

TAction::~TAction()
{
    Destroying();
    const std::vector<TActionClient *> clients = FClients;
    for (TActionClient *c : clients)
        c->ActionFreed(this);
    SetActionList(nullptr);
}

void TAction::SetActionList(TActionList *value)
{
    if (value == FActionList)
        return;
    if (FActionList) {
        auto &list = FActionList->FActions;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    FActionList = value;
    if (value)
        value->FActions.push_back(this);
}

int TAction::Index() const
{
    if (!FActionList)
        return -1;
    const auto &list = FActionList->FActions;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TAction::AddClient(TActionClient *client)
{
    if (std::find(FClients.begin(), FClients.end(), client) == FClients.end())
        FClients.push_back(client);
}

void TAction::RemoveClient(TActionClient *client)
{
    FClients.erase(std::remove(FClients.begin(), FClients.end(), client), FClients.end());
}

void TAction::Changed()
{
    const std::vector<TActionClient *> clients = FClients;
    for (TActionClient *c : clients)
        c->ActionChanged(this);
}

void TAction::SetCaption(const QString &value)
{
    if (FCaption == value)
        return;
    FCaption = value;
    Changed();
}

void TAction::SetHint(const QString &value)
{
    if (FHint == value)
        return;
    FHint = value;
    Changed();
}

void TAction::SetShortCut(TShortCut value)
{
    if (FShortCut == value)
        return;
    FShortCut = value;
    Changed();
}

bool TAction::HasShortCut(TShortCut shortCut) const
{
    if (shortCut == scNone)
        return false;
    return FShortCut == shortCut
           || std::find(FSecondaryShortCuts.begin(), FSecondaryShortCuts.end(), shortCut) != FSecondaryShortCuts.end();
}

void TAction::SetChecked(bool value)
{
    if (FChecked == value)
        return;
    FChecked = value;
    if (value && FGroupIndex > 0 && FActionList)
        for (TAction *a : FActionList->FActions)
            if (a != this && a->FGroupIndex == FGroupIndex)
                a->SetChecked(false);
    Changed();
}

void TAction::SetAutoCheck(bool value)
{
    if (FAutoCheck == value)
        return;
    FAutoCheck = value;
    Changed();
}

void TAction::SetGroupIndex(int value)
{
    if (FGroupIndex == value)
        return;
    FGroupIndex = value;
    Changed();
}

void TAction::SetEnabled(bool value)
{
    if (FEnabled == value)
        return;
    FEnabled = value;
    Changed();
}

void TAction::SetVisible(bool value)
{
    if (FVisible == value)
        return;
    FVisible = value;
    Changed();
}

bool TAction::Update()
{
    bool handled = false;
    if (FActionList && FActionList->OnUpdate)
        FActionList->OnUpdate(this, handled);
    if (!handled && OnUpdate) {
        OnUpdate(this);
        handled = true;
    }
    return handled;
}

bool TAction::Execute()
{
    Update();
    if (!FEnabled || ComponentState().Contains(csDestroying))
        return false;
    // A checked action of a group stays checked: one of the group is always on.
    if (FAutoCheck && !(FChecked && FGroupIndex > 0))
        SetChecked(!FChecked);
    bool handled = false;
    if (FActionList && FActionList->OnExecute)
        FActionList->OnExecute(this, handled);
    if (!handled && OnExecute) {
        OnExecute(this);
        handled = true;
    }
    return handled;
}

TActionList::TActionList(TComponent *AOwner) : TComponent(AOwner) {}

TActionList::~TActionList()
{
    Destroying();
    while (!FActions.empty())
        FActions.back()->SetActionList(nullptr);
}

bool TActionList::IsShortCut(TShortCut shortCut)
{
    const std::vector<TAction *> actions = FActions;
    for (TAction *a : actions) {
        if (!a->HasShortCut(shortCut))
            continue;
        a->Update();
        if (!a->Enabled() || !a->Visible())
            return false;
        a->Execute();
        return true;
    }
    return false;
}

} // namespace vcl
