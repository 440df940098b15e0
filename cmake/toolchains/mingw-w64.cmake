# Shared by the MinGW-w64 toolchain files beside it, which set
# MSBDUMP_MINGW_ARCH (i686 or x86_64) and include this one.
#
# MSBDUMP_MINGW_THREADS picks Debian's compiler variant: win32 (the default,
# what msbdump.exe is built with) or posix, whose C++ library has std::mutex
# and std::thread, which GoogleTest needs to build the unit tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${MSBDUMP_MINGW_ARCH})

if(NOT MSBDUMP_MINGW_THREADS)
  set(MSBDUMP_MINGW_THREADS win32)
endif()
# try_compile projects read this file too, and need the same choice.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MSBDUMP_MINGW_THREADS)
set(CMAKE_C_COMPILER ${MSBDUMP_MINGW_ARCH}-w64-mingw32-gcc-${MSBDUMP_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${MSBDUMP_MINGW_ARCH}-w64-mingw32-g++-${MSBDUMP_MINGW_THREADS})
set(CMAKE_RC_COMPILER ${MSBDUMP_MINGW_ARCH}-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MSBDUMP_MINGW_ARCH}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
