// Actions and action lists. An action holds a command's caption, shortcut, check and
// enabled state; the menu items linked to it show and follow it. A form runs the first
// action of its lists whose shortcut matches a key pressed anywhere inside it, so a
// shortcut that several actions share always goes to the same, first one.
#pragma once

#include "Classes.h"
#include "ShortCuts.h"

#include <vector>

namespace vcl {

class TAction;
class TActionList;

// Told of every change of an action it shows, and when the action goes away.
class TActionClient {
public:
    virtual void ActionChanged(TAction *Action) = 0;
    virtual void ActionFreed(TAction *Action) = 0;

protected:
    ~TActionClient() = default;
};

using TActionEvent = std::function<void(TAction *Action, bool &Handled)>;

class TAction : public TComponent {
public:
    explicit TAction(TComponent *AOwner);
    ~TAction() override;

    TActionList *ActionList() const { return FActionList; }
    void SetActionList(TActionList *value);
    int Index() const;

    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    const QString &Category() const { return FCategory; }
    void SetCategory(const QString &value) { FCategory = value; }
    const QString &Hint() const { return FHint; }
    void SetHint(const QString &value);
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut value);
    const std::vector<TShortCut> &SecondaryShortCuts() const { return FSecondaryShortCuts; }
    void SetSecondaryShortCuts(std::vector<TShortCut> value) { FSecondaryShortCuts = std::move(value); }
    // Whether ShortCut or one of the secondary shortcuts is shortCut.
    bool HasShortCut(TShortCut shortCut) const;
    bool Checked() const { return FChecked; }
    // Checking an action of a group (GroupIndex > 0) unchecks the others of its list.
    void SetChecked(bool value);
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);

    // Runs OnUpdate (the list's first); true when a handler ran.
    virtual bool Update();
    // Updates, then, when enabled, checks itself if AutoCheck and runs OnExecute (the
    // list's first). True when a handler ran.
    virtual bool Execute();

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

    void AddClient(TActionClient *client);
    void RemoveClient(TActionClient *client);

private:
    void Changed();
    TActionList *FActionList = nullptr;
    QString FCaption, FCategory, FHint;
    TShortCut FShortCut = scNone;
    std::vector<TShortCut> FSecondaryShortCuts;
    bool FChecked = false;
    bool FAutoCheck = false;
    int FGroupIndex = 0;
    bool FEnabled = true;
    bool FVisible = true;
    std::vector<TActionClient *> FClients;
};

class TActionList : public TComponent {
public:
    explicit TActionList(TComponent *AOwner);
    ~TActionList() override;

    int ActionCount() const { return static_cast<int>(FActions.size()); }
    TAction *Actions(int index) const { return FActions.at(static_cast<size_t>(index)); }
    // Runs the first action in list order that has the shortcut; true when it ran.
    // An action that is disabled or hidden keeps the shortcut and runs nothing.
    bool IsShortCut(TShortCut shortCut);

    TActionEvent OnExecute;
    TActionEvent OnUpdate;

private:
    friend class TAction;
    std::vector<TAction *> FActions;
};

} // namespace vcl
