/*
 * Keeps, for each name key, a chain of live entries in table order. FChains maps a key to the
 * first and last index of its chain, and FNext links each index to the next one with the same key.
 * Build links every record in order, Append extends a chain at its end, and Remove unlinks one
 * index. Find returns a chain head or, for the empty name, the lowest deleted index.
 */
#include "pack/name_index.h"

#include <algorithm>
#include <cassert>

#include "platform/entry_name.h"

namespace vorlane {

std::string NameKey(std::string_view name) {
    std::string key(name);
    for (size_t i = 0; i < key.size(); ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        // The trail byte of a double-byte character may look like a letter.
        if (IsCp932LeadByte(c)) ++i;
        else if (c >= 'a' && c <= 'z') key[i] = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

void TNameIndex::Build(std::span<const TVoFileTable3> table) {
    Clear();
    try {
        FNext.reserve(table.size());
        FChains.reserve(table.size());
        for (size_t i = 0; i < table.size(); ++i) Link(static_cast<int32_t>(i), table[i]);
    } catch (...) {
        Clear();
        throw;
    }
}

void TNameIndex::Clear() {
    FChains = {};
    FNext = {};
    FFirstDeleted = -1;
}

void TNameIndex::Append(int32_t index, const TVoFileTable3& record) {
    assert(static_cast<size_t>(index) == FNext.size());
    // Room first: once the key is in, nothing may throw.
    if (FNext.size() == FNext.capacity()) FNext.reserve(std::max<size_t>(16, FNext.size() * 2));
    Link(index, record);
}

void TNameIndex::Link(int32_t index, const TVoFileTable3& record) {
    if (IsDeleted(record)) {
        if (FFirstDeleted < 0) FFirstDeleted = index;
    } else {
        const auto [chain, added] = FChains.try_emplace(NameKey(ComposeFTName(record)), TChain{index, index});
        if (!added) {
            FNext[static_cast<size_t>(chain->second.Last)] = index;
            chain->second.Last = index;
        }
    }
    FNext.push_back(-1);
}

void TNameIndex::Remove(int32_t index, std::string_view name) {
    const auto found = FChains.find(NameKey(name));
    assert(found != FChains.end());
    TChain& chain = found->second;
    const int32_t next = FNext[static_cast<size_t>(index)];
    if (chain.First == index) {
        chain.First = next;
    } else {
        int32_t before = chain.First;
        while (FNext[static_cast<size_t>(before)] != index) before = FNext[static_cast<size_t>(before)];
        FNext[static_cast<size_t>(before)] = next;
        if (chain.Last == index) chain.Last = before;
    }
    // An emptied chain is dropped so that Find answers -1 for this name.
    if (chain.First < 0) FChains.erase(found);
    FNext[static_cast<size_t>(index)] = -1;
    // The removed entry now counts as deleted, so the lowest deleted index can only move down. For
    // example, if entry 7 was the first deleted and 3 is removed, Find("") then returns 3.
    if (FFirstDeleted < 0 || index < FFirstDeleted) FFirstDeleted = index;
}

int32_t TNameIndex::Find(std::string_view name) const {
    if (name.empty()) return FFirstDeleted;
    const auto found = FChains.find(NameKey(name));
    return found == FChains.end() ? -1 : found->second.First;
}

}  // namespace vorlane
