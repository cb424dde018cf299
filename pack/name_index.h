// The pack's name lookup: entries found by the form their names are compared
// in, so that looking a name up costs one hash lookup instead of a scan of
// the table (a scan per name made loading and listing a large pack
// quadratic).
//
// Names compare with single-byte letters upper-cased and code page 932
// double-byte characters (lead byte and the byte after it) exact. When
// several entries compare equal, the one earliest in the table wins; a
// deleted entry (empty name) is found only by the empty name, and then the
// earliest deleted entry wins.
//
// The index follows the table: built when a pack is loaded, and told of
// every record appended and every name blanked.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pack/pack_format.h"

namespace vorlane {

// name in the form names are compared in.
std::string NameKey(std::string_view name);

class TNameIndex {
public:
    // Indexes table from scratch. Throws std::bad_alloc (the index is then
    // empty).
    void Build(std::span<const TVoFileTable3> table);
    void Clear();
    // Takes in record, which becomes the table's entry index (the last one).
    // Throws std::bad_alloc, with the index as it was.
    void Append(int32_t index, const TVoFileTable3& record);
    // The live entry at index, whose name was name, is being deleted.
    void Remove(int32_t index, std::string_view name);
    // The first entry whose name compares equal to name; -1 when none.
    int32_t Find(std::string_view name) const;

private:
    // The entries of one key in table order, linked through FNext.
    struct TChain {
        int32_t First;
        int32_t Last;
    };
    void Link(int32_t index, const TVoFileTable3& record);

    std::unordered_map<std::string, TChain> FChains;  // live entries only
    std::vector<int32_t> FNext;  // per entry: the next one of its key, or -1
    int32_t FFirstDeleted = -1;
};

}  // namespace vorlane
