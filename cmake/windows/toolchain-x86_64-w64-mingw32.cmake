# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 compilers, the
# variant with POSIX threads (std::thread, std::mutex).
#
# CHIPTREK_WINDOWS_PREFIX names the folder where scripts/windows.sh installs
# the libraries it builds for Windows (SDL2, Dear ImGui, GoogleTest, CLI11's
# headers); find_package and pkg-config look there and in the compiler's own
# folder only, never in the host's /usr.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

# The prefix travels into try_compile projects, which see only listed variables.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CHIPTREK_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${CHIPTREK_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(CHIPTREK_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${CHIPTREK_WINDOWS_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()

# The compiler's own run-time (libgcc, libstdc++, winpthread) goes into each
# executable, so that a program needs no MinGW DLL beside it. Doubles are
# computed with SSE2, as on Linux (x86-64 always has it).
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# sin and tan of our own in place of MinGW-w64's x87 ones (see
# cmake/windows/libm/trig.c), once scripts/windows.sh has built them: whole,
# so that they are there before the compiler's libraries are searched.
set(trig ${CHIPTREK_WINDOWS_PREFIX}/lib/libchiptrek_mingw_trig.a)
if(CHIPTREK_WINDOWS_PREFIX AND EXISTS ${trig})
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--whole-archive ${trig} -Wl,--no-whole-archive")
endif()

# Test executables run under Wine, through a script that says why when one
# fails without a word.
find_program(CHIPTREK_WINE64 NAMES wine64 PATHS /usr/lib/wine)
if(CHIPTREK_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR bash ${CMAKE_CURRENT_LIST_DIR}/run_under_wine.sh ${CHIPTREK_WINE64})
endif()
