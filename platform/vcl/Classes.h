// The component model: owners that free what they own, component state flags, the
// after-loading notification and removal notifications; plus the string list and event types.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace vcl {

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject *Sender)>;

enum class TComponentStateFlag : unsigned {
    csLoading = 1u << 0,
    csDesigning = 1u << 1,
    csDestroying = 1u << 2,
};

class TComponentState {
public:
    bool Contains(TComponentStateFlag f) const { return (FBits & static_cast<unsigned>(f)) != 0; }
    void Include(TComponentStateFlag f) { FBits |= static_cast<unsigned>(f); }
    void Exclude(TComponentStateFlag f) { FBits &= ~static_cast<unsigned>(f); }

private:
    unsigned FBits = 0;
};

constexpr TComponentStateFlag csLoading = TComponentStateFlag::csLoading;
constexpr TComponentStateFlag csDesigning = TComponentStateFlag::csDesigning;
constexpr TComponentStateFlag csDestroying = TComponentStateFlag::csDestroying;

enum class TOperation { opInsert, opRemove };

// A component is freed by its owner. Owned components are freed in reverse order of
// creation. Components free-notified of each other (and an owner of its owned ones)
// hear of a removal through Notification before the removed one is gone.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent *AOwner);
    ~TComponent() override;
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    TComponent *Owner() const { return FOwner; }
    const TComponentState &ComponentState() const { return FComponentState; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent *Components(int index) const { return FComponents.at(static_cast<size_t>(index)); }
    TComponent *FindComponent(const QString &name) const;

    const QString &Name() const { return FName; }
    void SetName(const QString &value) { FName = value; }
    intptr_t Tag() const { return FTag; }
    void SetTag(intptr_t value) { FTag = value; }

    // Asks that this component hear (through Notification) when AComponent goes away.
    void FreeNotification(TComponent *AComponent);
    void RemoveFreeNotification(TComponent *AComponent);

    // Marks the component (and what it owns) as being designed; tests use it for
    // design-time behaviour.
    void SetDesigning(bool value);

    // Frees the component the way the toolkit does: the destroying flag is raised on it
    // and everything it owns before any destructor body runs. Prefer it to a bare delete.
    void Free();

    // Frees every owned component, newest first.
    void DestroyComponents();

    // Called by the loading scope once all stored properties of a form are set.
    virtual void Loaded();
    // Called by Free (and by an owner freeing what it owns) while the whole object still
    // exists, after the destroying flag is raised and before the destructors run.
    virtual void BeforeDestruction() {}
    // Called before a form starts setting stored properties.
    void BeginLoading();

protected:
    virtual void Notification(TComponent *AComponent, TOperation Operation);
    // Raises csDestroying on this component and every owned one; the first thing a
    // destructor chain does, so owned components can see the owner going away.
    void Destroying();
    TComponentState FComponentState;

private:
    void InsertComponent(TComponent *AComponent);
    void RemoveComponent(TComponent *AComponent);

    TComponent *FOwner = nullptr;
    std::vector<TComponent *> FComponents;
    std::vector<TComponent *> FFreeNotifies;
    QString FName;
    intptr_t FTag = 0;
};

// Builds a form in code as the streaming system would: components are created and their
// properties set inside the scope, which marks each new component of Root as loading;
// on leaving the scope Loaded runs on each component in creation order.
class TLoadingScope {
public:
    explicit TLoadingScope(TComponent *Root);
    ~TLoadingScope() noexcept(false);
    TLoadingScope(const TLoadingScope &) = delete;
    TLoadingScope &operator=(const TLoadingScope &) = delete;

    static bool IsActiveFor(const TComponent *owner);

private:
    TComponent *FRoot;
    TLoadingScope *FOuter;
};

// An ordered list of strings, each with an optional object pointer it does not own.
class TStringList : public TObject {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    const QString &Strings(int index) const { return FItems.at(static_cast<size_t>(index)).text; }
    void SetStrings(int index, const QString &s) { FItems.at(static_cast<size_t>(index)).text = s; Changed(); }
    TObject *Objects(int index) const { return FItems.at(static_cast<size_t>(index)).object; }
    void SetObjects(int index, TObject *o) { FItems.at(static_cast<size_t>(index)).object = o; }
    int Add(const QString &s) { return AddObject(s, nullptr); }
    int AddObject(const QString &s, TObject *o);
    void Insert(int index, const QString &s);
    void Delete(int index);
    void Clear();
    int IndexOf(const QString &s) const;
    QString Text() const;
    void SetText(const QString &text);
    QStringList ToQStringList() const;
    void Assign(const TStringList &other);

    TNotifyEvent OnChange;

private:
    void Changed() { if (OnChange) OnChange(this); }
    struct Item { QString text; TObject *object = nullptr; };
    std::vector<Item> FItems;
};

} // namespace vcl
