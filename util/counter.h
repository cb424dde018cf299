// TCounter: a bounded counter that counts up with carry and down with a floor.
//
// Up: the count wraps at the max value, and the operation reports the wrap.
// Down: the count stops at zero, and the operation reports that it would have
// gone below. Plain value: copies carry all three fields.
//
// All values are signed 32-bit. Invariants kept by the constructors and
// setters: max value >= 1 and 0 <= add value <= max value. The count has no
// lower bound of its own (SetCount stores a negative value unchanged, AddVal
// with a negative amount counts down without a floor). Arithmetic does no
// overflow checking; out-of-range sums wrap as 32-bit values (wrapping_math.h).
#pragma once

#include <cstdint>

namespace vorlane {

class TCounter {
public:
    // max value 9999, add value 1, count 0.
    TCounter();
    // max value = max when max > 1, else 1; add value 1; count 0.
    explicit TCounter(int32_t max);
    // max value as above; add value = add clamped to 0..max value; count 0.
    TCounter(int32_t max, int32_t add);

    int32_t GetMaxVal() const { return FMaxVal; }
    int32_t GetAddVal() const { return FAddVal; }
    int32_t GetCount() const { return FCount; }

    // max value = v when v > 1, else 1; then add value = min(add value, max
    // value); then count = min(count, max value - 1).
    void SetMaxVal(int32_t v);
    // add value = v clamped to 0..max value.
    void SetAddVal(int32_t v);
    // count = min(v, max value - 1); no lower bound.
    void SetCount(int32_t v);

    // count += x; when count >= max value, max value is subtracted once (not
    // as a remainder: max 10, count 0, AddVal(25) leaves 15). Returns whether
    // it was subtracted.
    bool AddVal(int32_t x);
    // count -= x; when count < 0 it becomes 0. Returns whether it fell below.
    bool SubVal(int32_t x);
    // AddVal(add value).
    bool IncVal() { return AddVal(FAddVal); }
    // SubVal(add value).
    bool DecVal() { return SubVal(FAddVal); }
    bool IsZero() const { return FCount == 0; }

private:
    int32_t FMaxVal;
    int32_t FAddVal;
    int32_t FCount;
};

}  // namespace vorlane
