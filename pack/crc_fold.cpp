// The pack CRC by folding: sixteen bytes at a time with carry-less
// multiplication, for buffers long enough to pay for it.
//
// Bits in the reflected CRC: a byte string is a polynomial over GF(2) whose
// highest coefficient is bit 0 of the first byte; within each byte the bits
// run from bit 0 down. Loaded little-endian into a 128-bit register, bit j
// of the register is the coefficient of x^(127 - j), so a register holds a
// sixteen-byte chunk as it stands. The CRC of a string M from register 0 is
// M * x^16 mod P, and a start value other than 0 is the same as XOR-ing it
// into the first two bytes; the table code does the same.
//
// Folding keeps one 128-bit value A congruent (mod P) to everything read so
// far, shifted to end where the next chunk ends: A = H * x^64 + L becomes
// H * (x^(D + 64) mod P) + L * (x^D mod P) plus the next chunk, D bits
// further on. The two products are carry-less multiplications of a 64-bit
// half by a 16-bit constant. A product of two 64-bit halves held bit-reversed
// lands one place off (bit k of the result is x^(126 - k)), so the
// constants are taken one power lower. At the end A, stored back as sixteen
// bytes, is a string with the same CRC from register 0 as all the folded
// bytes, and the table code finishes it together with the short tail.
#include "pack/crc_paths.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VORLANE_CRC_FOLD 1
#endif

namespace vorlane::crc_paths {

namespace {

// Arithmetic mod P in plain form: bit d is the coefficient of x^d, and P is
// x^16 plus the bit-reversed table polynomial.
constexpr uint16_t Reverse16(uint16_t value) {
    uint16_t reversed = 0;
    for (int bit = 0; bit < 16; ++bit) reversed |= static_cast<uint16_t>(((value >> bit) & 1) << (15 - bit));
    return reversed;
}

// r * x mod P, plus x^16 * in (one more message bit entering the register).
constexpr uint16_t TimesX(uint16_t r, uint16_t lowTerms, bool in = false) {
    const bool carry = ((r >> 15) & 1) != in;
    const auto shifted = static_cast<uint16_t>(r << 1);
    return carry ? static_cast<uint16_t>(shifted ^ lowTerms) : shifted;
}

constexpr uint16_t XPowerMod(int power, uint16_t reflectedPolynomial) {
    const uint16_t lowTerms = Reverse16(reflectedPolynomial);
    uint16_t r = 1;
    for (int i = 0; i < power; ++i) r = TimesX(r, lowTerms);
    return r;
}

// The CRC of a text, one bit at a time in the plain form: the cross-check
// that the bit order above is the one the tables use.
constexpr uint16_t CrcByDivision(const char* text, uint16_t start, uint16_t reflectedPolynomial) {
    const uint16_t lowTerms = Reverse16(reflectedPolynomial);
    uint16_t r = Reverse16(start);
    for (; *text != 0; ++text)
        for (int bit = 0; bit < 8; ++bit) r = TimesX(r, lowTerms, ((static_cast<uint8_t>(*text) >> bit) & 1) != 0);
    return Reverse16(r);
}

static_assert(CrcByDivision("123456789", 0xFFFF, 0x8408) == 0x6F91);
static_assert(CrcByDivision("abc", 0xFFFF, 0xC001) == 0x564E);
// Table entry 1 is byte 0x01 (x^7) from register 0: x^23 mod P, reflected.
static_assert(Reverse16(XPowerMod(23, 0x8408)) == 0x1189);
static_assert(Reverse16(XPowerMod(23, 0xC001)) == 0x8081);

// x^(power - 1) mod P as a 64-bit multiplication operand, bit j holding
// x^(63 - j).
constexpr uint64_t Operand(int power, uint16_t reflectedPolynomial) {
    return uint64_t{Reverse16(XPowerMod(power - 1, reflectedPolynomial))} << 48;
}

// Constants to carry A forward by one chunk (128 bits) and by four (512):
// [0] multiplies the low half of the register (H), [1] the high half (L).
struct TFoldConstants {
    uint64_t By128[2];
    uint64_t By512[2];
};

constexpr TFoldConstants MakeFoldConstants(uint16_t reflectedPolynomial) {
    return {{Operand(128 + 64, reflectedPolynomial), Operand(128, reflectedPolynomial)},
            {Operand(512 + 64, reflectedPolynomial), Operand(512, reflectedPolynomial)}};
}

constexpr TFoldConstants kFold8408 = MakeFoldConstants(0x8408);
constexpr TFoldConstants kFoldC001 = MakeFoldConstants(0xC001);

// x^16 mod P is P's low terms; an operand holds its power reflected in the
// top sixteen bits, as table entry 1 holds x^23.
static_assert(XPowerMod(16, 0x8408) == 0x1021 && XPowerMod(16, 0xC001) == 0x8003);
static_assert(Operand(24, 0x8408) == uint64_t{0x1189} << 48 && Operand(24, 0xC001) == uint64_t{0x8081} << 48);

#if VORLANE_CRC_FOLD

#define VORLANE_FOLD_TARGET [[gnu::target("pclmul,sse4.1")]]

VORLANE_FOLD_TARGET inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// a carried forward by the distance k was made for.
VORLANE_FOLD_TARGET inline __m128i Advance(__m128i a, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x00), _mm_clmulepi64_si128(a, k, 0x11));
}

VORLANE_FOLD_TARGET inline __m128i Constants(const uint64_t (&k)[2]) {
    return _mm_set_epi64x(static_cast<long long>(k[1]), static_cast<long long>(k[0]));
}

// length >= 16. Four values run side by side over 64-byte strides so the
// multiplications overlap; they are then folded into one, which takes the
// remaining whole chunks.
VORLANE_FOLD_TARGET uint16_t Fold(TCrcType type, uint16_t crc, const uint8_t* p, size_t length) {
    const TFoldConstants& k = type == ctC001 ? kFoldC001 : kFold8408;
    const __m128i by128 = Constants(k.By128);
    __m128i a = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(crc));
    p += 16;
    length -= 16;
    if (length >= 48) {
        const __m128i by512 = Constants(k.By512);
        __m128i b = Load(p);
        __m128i c = Load(p + 16);
        __m128i d = Load(p + 32);
        p += 48;
        length -= 48;
        for (; length >= 64; p += 64, length -= 64) {
            a = _mm_xor_si128(Advance(a, by512), Load(p));
            b = _mm_xor_si128(Advance(b, by512), Load(p + 16));
            c = _mm_xor_si128(Advance(c, by512), Load(p + 32));
            d = _mm_xor_si128(Advance(d, by512), Load(p + 48));
        }
        b = _mm_xor_si128(Advance(a, by128), b);
        c = _mm_xor_si128(Advance(b, by128), c);
        a = _mm_xor_si128(Advance(c, by128), d);
    }
    for (; length >= 16; p += 16, length -= 16) a = _mm_xor_si128(Advance(a, by128), Load(p));
    uint8_t last[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(last), a);
    return UpDateByTables(type, UpDateByTables(type, 0, last, sizeof last), p, length);
}

#endif

}  // namespace

bool CanFold() {
#if VORLANE_CRC_FOLD
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
#else
    return false;
#endif
}

uint16_t UpDateByFolding(TCrcType type, uint16_t crc, const uint8_t* bytes, size_t length) {
#if VORLANE_CRC_FOLD
    if (length >= 16) return Fold(type, crc, bytes, length);
#endif
    return UpDateByTables(type, crc, bytes, length);
}

}  // namespace vorlane::crc_paths
