// TComponent: the component base class (owner, name, ownership, notification)
// and the palette registry that a unit's Register function fills.
//
// An owner destroys the components it owns. When a component goes away, its
// owner (and, through the owner, every component the owner owns) hears of it
// through Notification(component, opRemove); so does every component that
// asked for it with FreeNotification.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

enum TOperation { opInsert, opRemove };

class TComponent {
public:
    explicit TComponent(TComponent* owner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* GetOwner() const { return FOwner; }
    const std::string& GetName() const { return FName; }
    void SetName(std::string name) { FName = std::move(name); }
    const std::vector<TComponent*>& Components() const { return FComponents; }

    // Called once the component's published properties have been set from a
    // form description.
    virtual void Loaded() {}
    // Asks to hear of other's destruction through Notification.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);

protected:
    // Sent for a component inserted into or removed from this one's owner
    // chain, and for a component this one asked FreeNotification of. The base
    // forgets removed components and passes the news to the owned components.
    virtual void Notification(TComponent* component, TOperation operation);

private:
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    TComponent* FOwner = nullptr;
    std::string FName;
    std::vector<TComponent*> FComponents;   // owned, destroyed with this one
    std::vector<TComponent*> FFreeNotifies; // told of this one's destruction
};

// The palette registry: which component classes a unit offers on which page.
void RegisterComponents(std::string_view page, const std::vector<std::string>& classNames);
std::vector<std::string> RegisteredComponents(std::string_view page);

}  // namespace vorlane
