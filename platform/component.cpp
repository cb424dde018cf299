/*
 * Gives components an ownership tree and two-way destruction links, and keeps a
 * page-to-class-names palette. An owner owns its children, and a child's destructor removes it
 * from its owner. Every insertion or removal is passed down the owner's children through
 * Notification. Each link made by FreeNotification sits in both components' lists, so whichever
 * one dies first tells the other.
 */
#include "platform/component.h"

#include <algorithm>
#include <map>

namespace vorlane {

namespace {

void Erase(std::vector<TComponent*>& list, TComponent* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// A function-local static, so the map exists before any Register function first uses it;
// std::less<> lets find take a string_view without building a string.
std::map<std::string, std::vector<std::string>, std::less<>>& Palette() {
    static std::map<std::string, std::vector<std::string>, std::less<>> palette;
    return palette;
}

}  // namespace

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Tell whoever asked, then destroy what we own (last first), then leave
    // the owner, which tells the owner's other components.
    while (!FFreeNotifies.empty()) {
        // Popping before notifying means a handler that touches these links cannot make this loop
        // revisit the same component.
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        // Drops the reverse link so that other never later notifies this object after it is gone.
        Erase(other->FFreeNotifies, this);
        other->Notification(this, opRemove);
    }
    while (!FComponents.empty()) {
        TComponent* child = FComponents.back();
        // The loop ends only because each child's destructor calls RemoveComponent on this owner;
        // while this destructor runs, that call reaches the base Notification.
        delete child;  // the child's destructor removes it from FComponents
    }
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::FreeNotification(TComponent* other) {
    if (!other || other == this) return;
    // A duplicate request is ignored, so each pair is linked at most once on each side.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), other) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(other);
        other->FFreeNotifies.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* other) {
    if (!other) return;
    Erase(FFreeNotifies, other);
    Erase(other->FFreeNotifies, this);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    // A removed component is unlinked on both sides before the news goes further, so it cannot be
    // notified again later.
    if (operation == opRemove) RemoveFreeNotification(component);
    // Copy: a handler may destroy components while we walk.
    const std::vector<TComponent*> owned = FComponents;
    for (TComponent* child : owned) {
        // The removed or inserted component is not told about itself, and a child already
        // destroyed by an earlier handler is skipped.
        if (child != component && std::find(FComponents.begin(), FComponents.end(), child) != FComponents.end())
            child->Notification(component, operation);
    }
}

void TComponent::InsertComponent(TComponent* component) {
    // The owner is set before notifying so that handlers already see the new tree.
    component->FOwner = this;
    FComponents.push_back(component);
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    Erase(FComponents, component);
    component->FOwner = nullptr;
    Notification(component, opRemove);
}

void RegisterComponents(std::string_view page, const std::vector<std::string>& classNames) {
    // operator[] creates an empty page on first registration; names already on the page are not
    // added again.
    auto& list = Palette()[std::string(page)];
    for (const auto& name : classNames)
        if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

std::vector<std::string> RegisteredComponents(std::string_view page) {
    const auto it = Palette().find(page);
    // Returns a copy, or an empty list for an unknown page.
    return it == Palette().end() ? std::vector<std::string>{} : it->second;
}

}  // namespace vorlane
