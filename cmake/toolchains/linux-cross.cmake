# Shared by the Linux cross toolchain files beside it, which set
# MSBDUMP_CROSS_TRIPLE (the GNU triple of Debian's cross compiler, package
# g++-<triple>) and MSBDUMP_QEMU (the qemu-user program that runs its
# binaries, package qemu-user) and include this one. ctest then runs the
# unit and end-to-end tests under that emulator.
set(CMAKE_SYSTEM_NAME Linux)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${MSBDUMP_CROSS_TRIPLE})

set(CMAKE_C_COMPILER ${MSBDUMP_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${MSBDUMP_CROSS_TRIPLE}-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MSBDUMP_QEMU};-L;/usr/${MSBDUMP_CROSS_TRIPLE})

set(CMAKE_FIND_ROOT_PATH /usr/${MSBDUMP_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
