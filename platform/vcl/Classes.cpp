#include "Classes.h"

#include <algorithm>

namespace vcl {

namespace {
TLoadingScope *gActiveScope = nullptr;

void Erase(std::vector<TComponent *> &list, TComponent *c)
{
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
}
} // namespace

TComponent::TComponent(TComponent *AOwner)
{
    if (AOwner) {
        AOwner->InsertComponent(this);
        if (AOwner->FComponentState.Contains(csDesigning))
            FComponentState.Include(csDesigning);
    }
    if (TLoadingScope::IsActiveFor(AOwner))
        FComponentState.Include(csLoading);
}

TComponent::~TComponent()
{
    Destroying();
    // Tell everyone who asked that this component goes away.
    while (!FFreeNotifies.empty()) {
        TComponent *other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        Erase(other->FFreeNotifies, this);
        other->Notification(this, TOperation::opRemove);
    }
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::Destroying()
{
    if (FComponentState.Contains(csDestroying))
        return;
    FComponentState.Include(csDestroying);
    for (TComponent *c : FComponents)
        c->Destroying();
}

void TComponent::Free()
{
    Destroying();
    BeforeDestruction();
    delete this;
}

void TComponent::DestroyComponents()
{
    while (!FComponents.empty()) {
        TComponent *c = FComponents.back();
        RemoveComponent(c);
        c->Free();
    }
}

TComponent *TComponent::FindComponent(const QString &name) const
{
    for (TComponent *c : FComponents)
        if (c->FName.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TComponent::FreeNotification(TComponent *AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    if (AComponent->FOwner == FOwner && FOwner)
        return; // siblings of one owner already hear through the owner's broadcast
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(AComponent);
        AComponent->FFreeNotifies.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent *AComponent)
{
    if (!AComponent)
        return;
    Erase(FFreeNotifies, AComponent);
    Erase(AComponent->FFreeNotifies, this);
}

void TComponent::SetDesigning(bool value)
{
    if (value)
        FComponentState.Include(csDesigning);
    else
        FComponentState.Exclude(csDesigning);
    for (TComponent *c : FComponents)
        c->SetDesigning(value);
}

void TComponent::BeginLoading()
{
    FComponentState.Include(csLoading);
}

void TComponent::Loaded()
{
    FComponentState.Exclude(csLoading);
}

void TComponent::Notification(TComponent *AComponent, TOperation Operation)
{
    // An owner passes a removal on to every component it owns, so siblings on one form
    // hear of each other going away.
    if (Operation == TOperation::opRemove && AComponent)
        Erase(FFreeNotifies, AComponent);
    for (size_t i = FComponents.size(); i-- > 0;) {
        if (i < FComponents.size() && FComponents[i] != AComponent)
            FComponents[i]->Notification(AComponent, Operation);
    }
}

void TComponent::InsertComponent(TComponent *AComponent)
{
    AComponent->FOwner = this;
    FComponents.push_back(AComponent);
    Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent *AComponent)
{
    Erase(FComponents, AComponent);
    AComponent->FOwner = nullptr;
    Notification(AComponent, TOperation::opRemove);
}

TLoadingScope::TLoadingScope(TComponent *Root) : FRoot(Root), FOuter(gActiveScope)
{
    gActiveScope = this;
    FRoot->BeginLoading();
}

TLoadingScope::~TLoadingScope() noexcept(false)
{
    gActiveScope = FOuter;
    // Loaded runs on the root's components in creation order, then on the root; a
    // component's own components are reached when that component is reached.
    std::vector<TComponent *> order;
    std::function<void(TComponent *)> collect = [&](TComponent *c) {
        for (int i = 0; i < c->ComponentCount(); ++i) {
            TComponent *child = c->Components(i);
            if (child->ComponentState().Contains(csLoading))
                order.push_back(child);
            collect(child);
        }
    };
    collect(FRoot);
    order.push_back(FRoot);
    for (TComponent *c : order)
        c->Loaded();
}

bool TLoadingScope::IsActiveFor(const TComponent *owner)
{
    for (const TLoadingScope *s = gActiveScope; s; s = s->FOuter) {
        for (const TComponent *o = owner; o; o = o->Owner())
            if (o == s->FRoot)
                return true;
    }
    return false;
}

int TStringList::AddObject(const QString &s, TObject *o)
{
    FItems.push_back({s, o});
    Changed();
    return Count() - 1;
}

void TStringList::Insert(int index, const QString &s)
{
    FItems.insert(FItems.begin() + index, Item{s, nullptr});
    Changed();
}

void TStringList::Delete(int index)
{
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TStringList::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

int TStringList::IndexOf(const QString &s) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].text.compare(s, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QString TStringList::Text() const
{
    QString out;
    for (const Item &i : FItems)
        out += i.text + QStringLiteral("\r\n");
    return out;
}

void TStringList::SetText(const QString &text)
{
    FItems.clear();
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (const QString &l : lines)
        FItems.push_back({l, nullptr});
    Changed();
}

QStringList TStringList::ToQStringList() const
{
    QStringList out;
    for (const Item &i : FItems)
        out << i.text;
    return out;
}

void TStringList::Assign(const TStringList &other)
{
    FItems = other.FItems;
    Changed();
}

} // namespace vcl
