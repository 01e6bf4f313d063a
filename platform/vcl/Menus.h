// Menus: TMenuItem trees shown as a form's menu bar (TMainMenu) or at the pointer
// (TPopupMenu). Each item is a QAction; an item with children opens a QMenu, and its
// OnClick runs just before that menu opens, so a handler can fill it. Shortcuts are shown
// beside the caption but handled by the form (TForm::IsShortCut), never by Qt's shortcut
// map, so a shortcut that several items or actions share is never lost to Qt's ambiguity.
#pragma once

#include "ActnList.h"
#include "Types.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <vector>

class QAction;

namespace vcl {

class TMenu;

class TMenuItem : public TComponent, private TActionClient {
public:
    explicit TMenuItem(TComponent *AOwner);
    ~TMenuItem() override;

    // "&" marks the accelerator; "-" makes the item a separator.
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    bool IsLine() const { return FCaption == QLatin1String("-"); }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut value);
    bool Checked() const { return FChecked; }
    // Checking a radio item unchecks the radio items of its GroupIndex among its siblings.
    void SetChecked(bool value);
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool value);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    const QString &Hint() const { return FHint; }
    void SetHint(const QString &value) { FHint = value; }
    // The item then shows the action's caption, shortcut, check and state, and clicking
    // it executes the action (unless the item has an OnClick of its own). A shortcut set
    // on the item after the action stays the item's own.
    TAction *Action() const { return FAction; }
    void SetAction(TAction *value);

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem *Items(int index) const { return FItems.at(static_cast<size_t>(index)); }
    TMenuItem *Parent() const { return FParent; }
    int MenuIndex() const;
    int IndexOf(const TMenuItem *item) const;
    void Add(TMenuItem *item);
    void Insert(int index, TMenuItem *item);
    void Remove(TMenuItem *item);
    // Removes and frees the item at index.
    void Delete(int index);
    // Frees every child item.
    void Clear();
    // The first visible item without children below this one (depth first) with the shortcut.
    TMenuItem *FindShortCut(TShortCut shortCut) const;

    // What a click does: AutoCheck, then OnClick or the action.
    virtual void Click();
    TNotifyEvent OnClick;

    QAction *Handle() const { return FHandle; }
    // The menu its children show in; created with the first child.
    QMenu *SubMenu() const { return FSubMenu.data(); }

private:
    friend class TMenu;
    void ActionChanged(TAction *Action) override;
    void ActionFreed(TAction *Action) override;
    void ApplyText();
    void ApplyCheck();
    void Opening();
    QWidget *Container();
    void AttachChild(int index, TMenuItem *item);

    QString FCaption, FHint;
    TShortCut FShortCut = scNone;
    // Set when the item was given a shortcut other than its action's.
    bool FOwnShortCut = false;
    bool FChecked = false;
    bool FAutoCheck = false;
    bool FRadioItem = false;
    int FGroupIndex = 0;
    bool FEnabled = true;
    bool FVisible = true;
    TAction *FAction = nullptr;
    TMenuItem *FParent = nullptr;
    std::vector<TMenuItem *> FItems;
    QAction *FHandle;
    QPointer<QMenu> FSubMenu;
    // Where a root item puts its children instead of a menu of its own (the menu bar).
    QPointer<QWidget> FContainer;
};

class TMenu : public TComponent {
public:
    ~TMenu() override;
    TMenuItem *Items() const { return FItems; }
    TMenuItem *FindShortCut(TShortCut shortCut) const { return FItems->FindShortCut(shortCut); }
    // Clicks the first item with the shortcut, when it is enabled; true when it was clicked.
    bool IsShortCut(TShortCut shortCut);

protected:
    explicit TMenu(TComponent *AOwner);
    void SetContainer(QWidget *container);

private:
    TMenuItem *FItems;
};

// A form's menu bar: assign it to TForm::SetMenu.
class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent *AOwner);
    ~TMainMenu() override;
    // The bar for a form's window, created on first use.
    QMenuBar *MenuBar(QWidget *window);

private:
    QPointer<QMenuBar> FBar;
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent *AOwner);
    ~TPopupMenu() override;
    // Runs OnPopup, then opens the menu at the screen point; returns at once.
    void Popup(int X, int Y);
    // The control whose context menu was opened last.
    TComponent *PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent *value) { FPopupComponent = value; }
    TNotifyEvent OnPopup;
    // The menu shown by Popup.
    QMenu *Handle() const;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TComponent *FPopupComponent = nullptr;
};

} // namespace vcl
