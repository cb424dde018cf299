// What an update will write: the live entries of the payload pack, each with
// the file name it gets in the install directory, checked before anything is
// written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pack/vopack.h"

namespace vorlane {

struct TPlannedEntry {
    int32_t Index = 0;
    std::string Name;      // as stored (code page 932)
    std::string FileName;  // in the install directory (UTF-8)
    int64_t Size = 0;
    uint64_t FileTime = 0;
};

struct TUpdatePlan {
    std::vector<TPlannedEntry> Entries;  // table order, deleted entries left out
    int64_t TotalSize = 0;
    // Why the pack cannot be installed; empty when it can. Set for two live
    // entries whose names are equal without regard to case (the pack's name
    // lookup cannot tell them apart, and neither can a Windows folder).
    std::string Problem;
};

// Plans the update of the open pack. Throws Exception("ファイル名<name>が不正です。")
// for a name that is not a plain file name in the directory (as stored or
// once converted), or that is one of the update's own scratch names.
TUpdatePlan PlanUpdate(const TVoPack& pack);

// A name for messages: UTF-8 where it converts, else its bytes with those
// above 0x7F in hex.
std::string ShownName(std::string_view cp932);

}  // namespace vorlane
