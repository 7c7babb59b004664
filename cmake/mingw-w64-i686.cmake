# Cross-build for 32-bit Windows with Debian's mingw-w64 i686 compiler.
#
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
#
# The POSIX thread model of the compiler is required: the win32 model has no
# std::thread or std::mutex. Debian packages: g++-mingw-w64-i686-posix,
# binutils-mingw-w64-i686, libz-mingw-w64-dev; wine and wine32 to run the
# results; libpng comes from Debian's source package (see below).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(TARVO_MINGW_PREFIX i686-w64-mingw32 CACHE STRING "Target triplet of the cross compiler")
set(TARVO_MINGW_ROOT /usr/${TARVO_MINGW_PREFIX} CACHE PATH "Root of the target's headers and libraries")

find_program(CMAKE_C_COMPILER NAMES ${TARVO_MINGW_PREFIX}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TARVO_MINGW_PREFIX}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TARVO_MINGW_PREFIX}-windres)
find_program(CMAKE_AR NAMES ${TARVO_MINGW_PREFIX}-gcc-ar-posix ${TARVO_MINGW_PREFIX}-ar)
find_program(CMAKE_RANLIB NAMES ${TARVO_MINGW_PREFIX}-gcc-ranlib-posix ${TARVO_MINGW_PREFIX}-ranlib)

# libpng is built from Debian's sources by scripts/lib/libpng-mingw.sh, by
# default into the build folder (scripts/test-windows does so before
# configuring).
set(TARVO_LIBPNG_MINGW_DIR ${CMAKE_BINARY_DIR}/libpng-mingw CACHE PATH "Where libpng-mingw.sh builds libpng")

# Headers and libraries come from the target's root only; programs (the code
# generators, if any) from the build machine.
set(CMAKE_FIND_ROOT_PATH ${TARVO_MINGW_ROOT} ${TARVO_LIBPNG_MINGW_DIR}/install)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# zlib's static library, not its import library: the plug-in must not need
# zlib1.dll.
set(ZLIB_INCLUDE_DIR ${TARVO_MINGW_ROOT}/include CACHE PATH "zlib headers of the cross build")
set(ZLIB_LIBRARY ${TARVO_MINGW_ROOT}/lib/libz.a CACHE FILEPATH "zlib of the cross build (static)")

# The math constants (M_PI and the like) that glibc offers in every mode come
# from the Windows headers only on request.
set(CMAKE_C_FLAGS_INIT "-D_USE_MATH_DEFINES")
set(CMAKE_CXX_FLAGS_INIT "-D_USE_MATH_DEFINES")

# Every program and library carries its C and C++ runtimes and winpthread, so
# the plug-in and the test programs need only the system's own DLLs, on a
# user's machine as under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# CTest runs the cross-built programs under Wine, and no test may wait for a
# click on a message box: the plug-in's alerts go to standard error there.
# Wine uses $WINEPREFIX (default ~/.wine); scripts/test-windows makes a fresh
# 32-bit one (WINEARCH=win32) for each run.
find_program(TARVO_WINE NAMES wine)
find_program(TARVO_ENV NAMES env)
if(TARVO_WINE AND TARVO_ENV)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVO_ENV} TARVO_ALERTES_CONSOLE=1 ${TARVO_WINE})
endif()
