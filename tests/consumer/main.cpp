// Packs a buffer with Cocotte through TVoCompStream, unpacks it again and
// checks that the bytes came back: the installed headers and library work
// from a program of someone else's. Exit status 0 when they did.
#include <cstdio>
#include <cstring>
#include <string>

#include <vorlane/pack/comp_stream.h>
#include <vorlane/platform/memory_stream.h>
#include <vorlane/version.h>

int main() {
    std::string text;
    for (int line = 0; line < 2000; ++line) text += "line " + std::to_string(line % 37) + " of a buffer\n";
    const auto size = static_cast<int32_t>(text.size());

    vorlane::TMemoryStream source, packed, unpacked;
    source.Write(text.data(), size);
    source.SetPosition(0);
    vorlane::TVoCompStream codec;
    int32_t packedSize = 0;
    constexpr int kCocotte = 1;
    if (!codec.EncodeBuffer(source, size, packed, &packedSize, kCocotte)) return 1;
    packed.SetPosition(0);
    if (!codec.DecodeBuffer(packed, packedSize, unpacked, size, kCocotte)) return 1;
    if (unpacked.GetSize() != size || std::memcmp(unpacked.Memory(), text.data(), text.size()) != 0) return 1;
    std::printf("vorlane %s: %d bytes packed into %d and back\n", std::string(vorlane::kVersion).c_str(), size,
                packedSize);
    return packedSize < size ? 0 : 1;
}
