// Seeded block generators for the Cocotte stage and pipeline tests: the
// kinds of input that take different paths through the block sort and the
// coders.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace vorlane::testing_support {

using Bytes = std::vector<uint8_t>;

inline Bytes RandomBytes(std::mt19937& random, size_t size, int alphabet = 256, int base = 0) {
    Bytes bytes(size);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(base + random() % alphabet);
    return bytes;
}

// A random root of rootSize bytes repeated to size bytes (the last copy cut
// when rootSize does not divide size).
inline Bytes PeriodicBytes(std::mt19937& random, size_t rootSize, size_t size, int alphabet = 256) {
    const Bytes root = RandomBytes(random, rootSize, alphabet);
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = root[i % rootSize];
    return bytes;
}

// Runs of geometric length, mostly of the first symbol: long shared
// prefixes ending in runs, as in sparse tables and images.
inline Bytes RunBytes(std::mt19937& random, size_t size, int alphabet, double meanRun) {
    std::geometric_distribution<int> runLength(1.0 / meanRun);
    Bytes bytes;
    while (bytes.size() < size) {
        const auto symbol = static_cast<uint8_t>(random() % 3 == 0 ? random() % alphabet : 0);
        bytes.insert(bytes.end(), 1 + runLength(random), symbol);
    }
    bytes.resize(size);
    return bytes;
}

// bytes with `changes` of its bytes replaced at random places.
inline Bytes WithChanges(std::mt19937& random, Bytes bytes, int changes) {
    for (int i = 0; i < changes && !bytes.empty(); ++i) {
        bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    }
    return bytes;
}

// English-like text from a small word list.
inline Bytes TextBytes(std::mt19937& random, size_t size) {
    static const char* const kWords[] = {"the ", "of ", "and ", "pack ", "codec ", "block ", "sort ", "range ",
                                         "model ", "front ", "move ", "to ", "a ", "in ", "byte ", "stream\n"};
    Bytes bytes;
    while (bytes.size() < size) {
        for (const char* c = kWords[random() % std::size(kWords)]; *c; ++c) bytes.push_back(static_cast<uint8_t>(*c));
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace vorlane::testing_support
