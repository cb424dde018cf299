// The benchmark corpus: one table of files from the shared compression
// corpus, looked for in $VORLANE_CORPUS, else next to the checkout. Files that
// are missing are skipped, so the programs run (and report nothing for them)
// on a machine without the corpus.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorlane::bench {

inline constexpr const char* kCorpusFiles[] = {
    "canterbury/alice29.txt", "canterbury/kennedy.xls", "canterbury/ptt5", "canterbury/sum",
    "canterbury/fields.c",    "calgary/book1",          "calgary/geo",     "calgary/obj2",
    "calgary/pic",            "large/bible.txt",        "large/world192.txt",
    "artificial/aaa.txt",     "artificial/alphabet.txt", "artificial/random.txt",
};

inline std::filesystem::path CorpusRoot() {
    if (const char* env = std::getenv("VORLANE_CORPUS")) return env;
#ifdef VORLANE_DEFAULT_CORPUS
    return VORLANE_DEFAULT_CORPUS;
#else
    return "../shared/corpus";
#endif
}

// The bytes of one corpus file; empty when it is not there.
inline std::vector<uint8_t> ReadCorpusFile(const std::string& relative) {
    std::ifstream in(CorpusRoot() / relative, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vorlane::bench
