#include "installer/update_plan.h"

#include <map>

#include "installer/update_journal.h"
#include "platform/entry_name.h"
#include "platform/exception.h"

namespace vorlane {

namespace {

// The file name for an entry name: refused unless it names a plain file
// inside the directory both as stored and once converted, and none of the
// files an update keeps for itself.
std::string LocalFileName(const std::string& cp932) {
    const std::optional<std::string> utf8 = Cp932ToUtf8(cp932);
    if (!IsSafeEntryName(cp932, true) || !utf8 || !IsSafeEntryName(*utf8, false) ||
        utf8->starts_with(kScratchPrefix) || *utf8 == kJournalName)
        throw Exception("ファイル名" + ShownName(cp932) + "が不正です。");
    return *utf8;
}

// The name as the pack's lookup compares it: single-byte letters folded to
// lower case, double-byte characters (whose second byte may look like a
// letter) kept as they are.
std::string FoldedName(std::string_view cp932) {
    std::string folded;
    for (size_t i = 0; i < cp932.size(); ++i) {
        const auto c = static_cast<unsigned char>(cp932[i]);
        if (IsCp932LeadByte(c) && i + 1 < cp932.size()) {
            folded += cp932.substr(i++, 2);
        } else {
            folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    return folded;
}

}  // namespace

std::string ShownName(std::string_view cp932) {
    if (auto utf8 = Cp932ToUtf8(cp932)) return *utf8;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : cp932) {
        const auto b = static_cast<unsigned char>(c);
        shown += b < 0x80 ? std::string(1, c) : std::string{'\\', 'x', kHex[b >> 4], kHex[b & 15]};
    }
    return shown;
}

TUpdatePlan PlanUpdate(const TVoPack& pack) {
    TUpdatePlan plan;
    std::map<std::string, std::string> seen;  // folded name -> name as stored
    for (int32_t index = 0; index < pack.GetFileNum(); ++index) {
        const std::string name = pack.GetFileName(index).value_or("");
        if (name.empty()) continue;  // a deleted entry: nothing to write
        const std::string fileName = LocalFileName(name);
        const auto [other, added] = seen.emplace(FoldedName(name), name);
        if (!added && plan.Problem.empty())
            plan.Problem = "the entries " + ShownName(other->second) + " and " + ShownName(name) +
                           " differ only in case and cannot both be installed";
        const int64_t size = pack.GetFileSize(index);
        plan.Entries.push_back({index, name, fileName, size, pack.GetFileTime(index).value_or(0)});
        plan.TotalSize += size;
    }
    return plan;
}

}  // namespace vorlane
