# Cross build for 32-bit Windows with mingw-w64 (Debian: g++-mingw-w64-i686,
# binutils-mingw-w64-i686). The -posix compilers: the -win32 variant of GCC 12
# has no std::thread or std::mutex. The runtime libraries are linked in so the
# programs run without DLLs beside them; Wine runs them for the tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(triple i686-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_AR ${triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${triple}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SSE2 (every CPU that runs a supported Windows has it): the codecs' 16-byte
# copies and the match index's link shifts are single instructions with it,
# and the Mariel encoder ran 1.5x faster than on the compiler's default
# Pentium Pro target. Windows keeps the stack only 4-byte aligned, so
# functions that spill SSE registers realign it themselves (a window
# procedure or thread start is called from system code).
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")

# -static takes winpthread (and everything else) from its archive as well.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(VORLANE_WINE wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VORLANE_WINE})
