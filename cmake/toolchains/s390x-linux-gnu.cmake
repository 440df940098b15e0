# Cross-builds msbdump and its tests for IBM Z: 64-bit, big-endian, with Debian's
# g++-s390x-linux-gnu; ctest runs them under qemu-s390x (package qemu-user):
#   cmake -B build-s390x-linux-gnu -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/s390x-linux-gnu.cmake
set(MSBDUMP_CROSS_TRIPLE s390x-linux-gnu)
set(MSBDUMP_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
