// The utility unit Vorlane in one include: bounded counter, deterministic
// random numbers, system helpers, rectangles, rectangle sets and the
// re-entrant critical section. Depends only on the platform layer.
#pragma once

#include "util/counter.h"
#include "util/critical_section.h"
#include "util/random.h"
#include "util/rect.h"
#include "util/rect_set.h"
#include "util/system_helpers.h"
