/*
 * Constructors and setters keep max value at 1 or more and add value within 0..max value.
 * SetMaxVal re-clamps add value and count afterwards, so lowering max never leaves either of them
 * above it.
 */
#include "util/counter.h"

#include <algorithm>

#include "util/wrapping_math.h"

namespace vorlane {

namespace {

constexpr int32_t kDefaultMaxVal = 9999;

constexpr int32_t ValidMaxVal(int32_t v) { return v > 1 ? v : 1; }

}  // namespace

TCounter::TCounter() : TCounter(kDefaultMaxVal) {}

TCounter::TCounter(int32_t max) : TCounter(max, 1) {}

// FAddVal starts at 0 only so that SetAddVal can clamp add against the already validated max:
// TCounter(0, 5) gives max 1 and add 1.
TCounter::TCounter(int32_t max, int32_t add) : FMaxVal(ValidMaxVal(max)), FAddVal(0), FCount(0) {
    SetAddVal(add);
}

void TCounter::SetMaxVal(int32_t v) {
    FMaxVal = ValidMaxVal(v);
    FAddVal = std::min(FAddVal, FMaxVal);
    SetCount(FCount);
}

void TCounter::SetAddVal(int32_t v) { FAddVal = std::clamp(v, 0, FMaxVal); }

void TCounter::SetCount(int32_t v) { FCount = std::min(v, FMaxVal - 1); }

bool TCounter::AddVal(int32_t x) {
    FCount = WrappingAdd(FCount, x);
    if (FCount < FMaxVal) return false;
    FCount -= FMaxVal;  // count >= max value >= 1: cannot overflow
    return true;
}

bool TCounter::SubVal(int32_t x) {
    FCount = WrappingSub(FCount, x);
    if (FCount >= 0) return false;
    FCount = 0;
    return true;
}

}  // namespace vorlane
