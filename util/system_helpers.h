// The system helpers of the utility unit, in one include:
//   FileIsExist (platform/files.h): true when a name denotes an existing file
//     that is not a directory; never prints.
//   the four memory figures (memory_figures.h),
//   VoFileExec (file_exec.h),
//   GetAntiAliasedFont / GetNonAntiAliasedFont (font_quality.h).
#pragma once

#include "platform/files.h"
#include "util/file_exec.h"
#include "util/font_quality.h"
#include "util/memory_figures.h"
