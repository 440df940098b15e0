# Cross-builds msbdump and its tests for 64-bit ARM, little-endian, with Debian's
# g++-aarch64-linux-gnu; ctest runs them under qemu-aarch64 (package qemu-user):
#   cmake -B build-aarch64-linux-gnu -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
set(MSBDUMP_CROSS_TRIPLE aarch64-linux-gnu)
set(MSBDUMP_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
