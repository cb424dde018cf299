// Readable rectangles in test failure messages.
#pragma once

#include <ostream>

#include "util/rect.h"

namespace vorlane {

inline void PrintTo(const TVoRect& r, std::ostream* out) {
    *out << '(' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ')';
}

}  // namespace vorlane
