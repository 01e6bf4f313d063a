#include "Menus.h"

#include "Application.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

namespace vcl {

TMenuItem::TMenuItem(TComponent *AOwner) : TComponent(AOwner), FHandle(new QAction())
{
    QObject::connect(FHandle, &QAction::triggered, [this] { CallGuarded(this, [this] { Click(); }); });
}

TMenuItem::~TMenuItem()
{
    Destroying();
    Clear();
    if (FAction)
        FAction->RemoveClient(this);
    if (FParent)
        FParent->Remove(this);
    // The action may be in the middle of its own triggered signal (an item freed by its
    // own handler), or shown in an open menu: Qt lets go of it once control returns.
    FHandle->disconnect();
    FHandle->deleteLater();
    if (FSubMenu)
        FSubMenu->deleteLater();
}

void TMenuItem::ApplyText()
{
    // A separator keeps no text: styles draw a separator's text as a section heading.
    const QString shortCut = ShortCutToText(FShortCut);
    if (IsLine())
        FHandle->setText(QString());
    else
        FHandle->setText(shortCut.isEmpty() ? FCaption : FCaption + QLatin1Char('\t') + shortCut);
    FHandle->setSeparator(IsLine());
}

void TMenuItem::ApplyCheck()
{
    // Styles draw an item as a radio item when its action lies in an exclusive group. The
    // group holds this item alone: which item of a group is checked is kept here.
    if (FRadioItem && !FHandle->actionGroup())
        (new QActionGroup(FHandle))->addAction(FHandle);
    else if (!FRadioItem && FHandle->actionGroup())
        FHandle->actionGroup()->removeAction(FHandle);
    FHandle->setCheckable(FChecked || FAutoCheck || FRadioItem);
    FHandle->setChecked(FChecked);
}

void TMenuItem::SetCaption(const QString &value)
{
    if (FCaption == value)
        return;
    FCaption = value;
    ApplyText();
}

void TMenuItem::SetShortCut(TShortCut value)
{
    // A shortcut of its own unlinks the item's shortcut from its action's.
    FOwnShortCut = FAction && value != FAction->ShortCut();
    if (FShortCut == value)
        return;
    FShortCut = value;
    ApplyText();
}

void TMenuItem::SetChecked(bool value)
{
    if (FChecked != value) {
        FChecked = value;
        if (value && FRadioItem && FParent)
            for (TMenuItem *sibling : FParent->FItems)
                if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex)
                    sibling->SetChecked(false);
    }
    // Qt may have toggled its action on a trigger: ours is the state that counts.
    ApplyCheck();
}

void TMenuItem::SetAutoCheck(bool value)
{
    FAutoCheck = value;
    ApplyCheck();
}

void TMenuItem::SetRadioItem(bool value)
{
    FRadioItem = value;
    ApplyCheck();
}

void TMenuItem::SetGroupIndex(int value)
{
    FGroupIndex = value;
}

void TMenuItem::SetEnabled(bool value)
{
    FEnabled = value;
    FHandle->setEnabled(value);
}

void TMenuItem::SetVisible(bool value)
{
    FVisible = value;
    FHandle->setVisible(value);
}

void TMenuItem::SetAction(TAction *value)
{
    if (FAction == value)
        return;
    if (FAction)
        FAction->RemoveClient(this);
    FAction = value;
    FOwnShortCut = false;
    if (value) {
        value->AddClient(this);
        ActionChanged(value);
    }
}

void TMenuItem::ActionChanged(TAction *Action)
{
    SetCaption(Action->Caption());
    if (!FOwnShortCut)
        SetShortCut(Action->ShortCut());
    SetHint(Action->Hint());
    SetEnabled(Action->Enabled());
    SetVisible(Action->Visible());
    SetGroupIndex(Action->GroupIndex());
    SetRadioItem(Action->GroupIndex() > 0);
    SetChecked(Action->Checked());
}

void TMenuItem::ActionFreed(TAction *Action)
{
    if (FAction == Action)
        FAction = nullptr;
}

int TMenuItem::MenuIndex() const
{
    return FParent ? FParent->IndexOf(this) : -1;
}

int TMenuItem::IndexOf(const TMenuItem *item) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

QWidget *TMenuItem::Container()
{
    if (FContainer)
        return FContainer.data();
    if (!FSubMenu) {
        FSubMenu = new QMenu();
        QObject::connect(FSubMenu.data(), &QMenu::aboutToShow, [this] { CallGuarded(this, [this] { Opening(); }); });
        FHandle->setMenu(FSubMenu.data());
    }
    return FSubMenu.data();
}

void TMenuItem::AttachChild(int index, TMenuItem *item)
{
    QWidget *container = Container();
    QAction *before = index + 1 < Count() ? FItems[static_cast<size_t>(index + 1)]->FHandle : nullptr;
    container->insertAction(before, item->FHandle);
}

void TMenuItem::Add(TMenuItem *item)
{
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem *item)
{
    if (!item || item == this)
        return;
    if (item->FParent)
        item->FParent->Remove(item);
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
    AttachChild(index, item);
}

void TMenuItem::Remove(TMenuItem *item)
{
    const int index = IndexOf(item);
    if (index < 0)
        return;
    FItems.erase(FItems.begin() + index);
    item->FParent = nullptr;
    if (QWidget *container = FContainer ? FContainer.data() : FSubMenu.data())
        container->removeAction(item->FHandle);
}

void TMenuItem::Delete(int index)
{
    TMenuItem *item = FItems.at(static_cast<size_t>(index));
    Remove(item);
    item->Free();
}

void TMenuItem::Clear()
{
    while (!FItems.empty())
        Delete(Count() - 1);
}

TMenuItem *TMenuItem::FindShortCut(TShortCut shortCut) const
{
    if (shortCut == scNone)
        return nullptr;
    for (TMenuItem *item : FItems) {
        if (!item->FVisible)
            continue;
        if (item->FShortCut == shortCut && item->FItems.empty())
            return item;
        if (TMenuItem *found = item->FindShortCut(shortCut))
            return found;
    }
    return nullptr;
}

void TMenuItem::Opening()
{
    // The header's handler runs first, so it can fill or change the items it opens.
    Click();
    const std::vector<TMenuItem *> items = FItems;
    for (TMenuItem *item : items)
        if (item->FAction)
            item->FAction->Update();
}

void TMenuItem::Click()
{
    if (!FEnabled)
        return;
    if (FAction && !OnClick) {
        FAction->Execute();
        // A disabled action leaves the item as it was; Qt may have toggled it.
        ApplyCheck();
        return;
    }
    if (FAutoCheck && !FAction)
        SetChecked(FRadioItem ? true : !FChecked);
    else
        ApplyCheck();
    if (OnClick)
        OnClick(this);
}

TMenu::TMenu(TComponent *AOwner) : TComponent(AOwner), FItems(new TMenuItem(this)) {}

TMenu::~TMenu()
{
    Destroying();
}

void TMenu::SetContainer(QWidget *container)
{
    FItems->FContainer = container;
    for (int i = 0; i < FItems->Count(); ++i)
        FItems->AttachChild(i, FItems->Items(i));
}

bool TMenu::IsShortCut(TShortCut shortCut)
{
    TMenuItem *item = FindShortCut(shortCut);
    if (!item)
        return false;
    if (item->Action())
        item->Action()->Update();
    // The first item keeps its shortcut while disabled: the key then does nothing here.
    if (!item->Enabled())
        return false;
    item->Click();
    return true;
}

TMainMenu::TMainMenu(TComponent *AOwner) : TMenu(AOwner) {}

TMainMenu::~TMainMenu()
{
    Destroying();
    delete FBar.data();
}

QMenuBar *TMainMenu::MenuBar(QWidget *window)
{
    if (!FBar) {
        FBar = new QMenuBar(window);
        // The bar lives in the form's window, not in a platform menu bar.
        FBar->setNativeMenuBar(false);
        SetContainer(FBar.data());
    } else if (FBar->parentWidget() != window) {
        FBar->setParent(window);
    }
    return FBar.data();
}

TPopupMenu::TPopupMenu(TComponent *AOwner) : TMenu(AOwner) {}

TPopupMenu::~TPopupMenu()
{
    Destroying();
}

void TPopupMenu::Notification(TComponent *AComponent, TOperation Operation)
{
    TMenu::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FPopupComponent)
        FPopupComponent = nullptr;
}

QMenu *TPopupMenu::Handle() const
{
    return Items()->SubMenu();
}

void TPopupMenu::Popup(int X, int Y)
{
    if (FPopupComponent)
        FPopupComponent->FreeNotification(this);
    if (OnPopup)
        OnPopup(this);
    if (Items()->Count() == 0)
        return;
    Items()->SubMenu()->popup(QPoint(X, Y));
}

} // namespace vcl
