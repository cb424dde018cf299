/*
 * Tests component ownership. An owner frees the components it owns, and a deleted component's
 * siblings hear opRemove for it, as do watchers registered through FreeNotification. The palette
 * registry keeps each class once per page. TProbe writes its destruction into a shared log and
 * records each removal notice it hears.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"

namespace vorlane {
namespace {

// Records what it hears and, through a shared log, when it dies.
class TProbe : public TComponent {
public:
    TProbe(TComponent* owner, std::string name, std::vector<std::string>& log)
        : TComponent(owner), FLog(log) { SetName(std::move(name)); }
    ~TProbe() override { FLog.push_back("~" + GetName()); }

    std::vector<uintptr_t> Removed;  // addresses: the components are gone

protected:
    void Notification(TComponent* component, TOperation operation) override {
        if (operation == opRemove) Removed.push_back(reinterpret_cast<uintptr_t>(component));
        // Passes the call on to TComponent, so the base class still sees every notification the
        // probe records.
        TComponent::Notification(component, operation);
    }

private:
    std::vector<std::string>& FLog;
};

TEST(Component, OwnerDestroysOwnedComponents) {
    std::vector<std::string> log;
    auto* owner = new TProbe(nullptr, "owner", log);
    new TProbe(owner, "a", log);
    new TProbe(owner, "b", log);
    EXPECT_EQ(owner->Components().size(), 2u);
    delete owner;
    // "~owner" comes first because TProbe's destructor body runs before the TComponent destructor
    // frees the owned components, and that destructor frees them latest first.
    EXPECT_EQ(log, (std::vector<std::string>{"~owner", "~b", "~a"}));
}

TEST(Component, SiblingsHearOfARemovedComponent) {
    std::vector<std::string> log;
    TProbe owner(nullptr, "owner", log);
    auto* watcher = new TProbe(&owner, "watcher", log);
    auto* doomed = new TProbe(&owner, "doomed", log);
    const auto doomedAddress = reinterpret_cast<uintptr_t>(doomed);
    delete doomed;
    EXPECT_EQ(watcher->Removed, std::vector<uintptr_t>{doomedAddress});
    // Deleting doomed also takes it out of its owner's list, which leaves only watcher.
    EXPECT_EQ(owner.Components(), std::vector<TComponent*>{watcher});
}

TEST(Component, FreeNotificationAcrossOwners) {
    std::vector<std::string> log;
    TProbe watcher(nullptr, "watcher", log);
    auto* other = new TProbe(nullptr, "other", log);
    // watcher and other share no owner, so only this registration makes watcher hear of other's
    // deletion.
    watcher.FreeNotification(other);
    const auto otherAddress = reinterpret_cast<uintptr_t>(other);
    delete other;
    EXPECT_EQ(watcher.Removed, std::vector<uintptr_t>{otherAddress});
}

TEST(Component, PaletteRegistryKeepsOneEntryPerClass) {
    RegisterComponents("Test page", {"TOne", "TTwo"});
    RegisterComponents("Test page", {"TOne"});
    EXPECT_EQ(RegisteredComponents("Test page"), (std::vector<std::string>{"TOne", "TTwo"}));
    EXPECT_TRUE(RegisteredComponents("No page").empty());
}

}  // namespace
}  // namespace vorlane
