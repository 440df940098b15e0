# Cross-compiles msbdump.exe for Windows with Debian's MinGW-w64 (package
# g++-mingw-w64-i686):
#   cmake -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-w64-mingw32.cmake
set(MSBDUMP_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
