# Cross-builds msbdump and its tests for 32-bit x86: a 32-bit size_t, with Debian's
# g++-i686-linux-gnu; ctest runs them under qemu-i386 (package qemu-user):
#   cmake -B build-i686-linux-gnu -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-linux-gnu.cmake
set(MSBDUMP_CROSS_TRIPLE i686-linux-gnu)
set(MSBDUMP_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
