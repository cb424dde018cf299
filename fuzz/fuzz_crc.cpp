// Arbitrary bytes through both CRC paths: the fold (where the processor has
// it) must give what the tables give, for either polynomial, any start
// value and any split of the bytes into two blocks. The first four bytes
// choose polynomial, start value and split; the rest is the data.
#include <cstdint>
#include <cstdlib>

#include "pack/crc.h"
#include "pack/crc_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorlane;
    if (size < 4) return 0;
    const TCrcType type = (data[0] & 1) != 0 ? ctC001 : ct8408;
    const auto start = static_cast<uint16_t>(data[1] | data[2] << 8);
    const uint8_t* bytes = data + 4;
    const size_t length = size - 4;
    const size_t split = length == 0 ? 0 : data[3] * 257 % (length + 1);

    const uint16_t tables = crc_paths::UpDateByTables(type, start, bytes, length);
    if (crc_paths::CanFold() && crc_paths::UpDateByFolding(type, start, bytes, length) != tables) std::abort();
    TCrcCheck check;
    check.SetCrcType(type);
    const uint16_t first = check.UpDateCrc(start, bytes, static_cast<int64_t>(split));
    if (check.UpDateCrc(first, bytes + split, static_cast<int64_t>(length - split)) != tables) std::abort();
    return 0;
}
