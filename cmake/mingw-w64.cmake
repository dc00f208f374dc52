# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix threads variant, which
# std::thread needs): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake ...
# The programs link the C and C++ run-times and winpthread statically, so an .exe needs no
# mingw DLL beside it; those with Qt, whose DLLs need the shared ones, link those instead (see
# PELMORA_SHARED_RUNTIME in the top CMakeLists.txt). Tests run under wine
# (cmake/run-under-wine.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PELMORA_MINGW_TARGET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${PELMORA_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PELMORA_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${PELMORA_MINGW_TARGET}-windres)

# Libraries and headers come from the mingw tree only, never from Linux's /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${PELMORA_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/run-under-wine.sh)
