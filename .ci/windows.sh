# The Windows part of CI, sourced by .ci/run (which gives it step, the
# cleanups list and set -euo pipefail): msbdump.exe for i686 and x86_64,
# what it imports, the .zip; the unit tests built for Windows; then, under
# Wine, the unit tests and the end-to-end tests, 32-bit ones through
# qemu-i386 where this machine cannot run 32-bit programs itself.

step "Windows: static msbdump.exe for i686 and x86_64, imports, .zip"
windows_builds=(i686-Release x86_64-Release x86_64-Debug)
for build in "${windows_builds[@]}"; do
  arch=${build%-*} type=${build#*-}
  cmake -S . -B "build-windows-$build" -DCMAKE_BUILD_TYPE="$type" \
    -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$arch-w64-mingw32.cmake" \
    -DMSBDUMP_WARNINGS_AS_ERRORS=ON >/dev/null
  cmake --build "build-windows-$build" -j2
  exe="build-windows-$build/msbdump.exe"
  file "$exe"
  imports=$("$arch-w64-mingw32-objdump" -p "$exe" | awk '/DLL Name:/ {print toupper($3)}' | sort -u)
  echo "$exe imports:" $imports
  for dll in $imports; do
    case "$dll" in
      KERNEL32.DLL | MSVCRT.DLL | API-MS-WIN-CRT-*.DLL | UCRTBASE.DLL) ;;
      *) echo "$exe needs $dll, which Windows does not provide"; exit 1 ;;
    esac
  done
  if [ "$type" = Release ]; then
    (cd "build-windows-$build" && cpack -G ZIP >/dev/null)
    zip=$(ls "build-windows-$build"/msbdump-*.zip)
    unzip -l "$zip"
    # The documents as in the sources, but with every line ending in CR LF.
    for doc in README.md LICENSE; do
      sed 's/$/\r/' "$doc" | cmp - <(unzip -p "$zip" "*/$doc") ||
        { echo "$zip: $doc does not end every line in CR LF"; exit 1; }
    done
    echo "$zip: README.md and LICENSE end every line in CR LF"
    # The sample archive beside msbdump.exe, to drop on it.
    cmp examples/sample.msb <(unzip -p "$zip" "*/sample.msb")
    unzip -Z1 "$zip" | grep -qx 'msbdump-[0-9.]*-win[36][24]/sample.msb' ||
      { echo "$zip: sample.msb is not beside msbdump.exe"; exit 1; }
    echo "$zip: sample.msb beside msbdump.exe"
  fi
done

step "Windows: unit tests built for i686 and x86_64, to run under Wine"
# GoogleTest needs the MinGW compiler whose C++ library has threads; the
# shipped msbdump.exe keeps the default one.
for arch in i686 x86_64; do
  loader=/usr/lib/wine/wine; [ "$arch" = x86_64 ] && loader=/usr/lib/wine/wine64
  cmake -S . -B "build-windows-tests-$arch" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$arch-w64-mingw32.cmake" \
    -DMSBDUMP_MINGW_THREADS=posix -DCMAKE_CROSSCOMPILING_EMULATOR="$loader" \
    -DMSBDUMP_WARNINGS_AS_ERRORS=ON >/dev/null
  cmake --build "build-windows-tests-$arch" -j2
done

step "Windows: unit and end-to-end tests under Wine"
# 32-bit Windows programs need 32-bit Wine, which needs a machine that runs
# 32-bit Linux programs. A static i386 program that only exits tells. Where
# the kernel cannot run it, qemu-i386 is registered for i386 programs in
# binfmt_misc under a name of ours, for this run only.
probe=$(mktemp -d)
printf '.globl _start\n_start:\n movl $1, %%eax\n xorl %%ebx, %%ebx\n int $0x80\n' >"$probe/exit.s"
as --32 -o "$probe/exit.o" "$probe/exit.s" && ld -m elf_i386 -o "$probe/exit" "$probe/exit.o"
binfmt=/proc/sys/fs/binfmt_misc
binfmt_entry="$binfmt/msbdump-qemu-i386"
register_qemu_i386() {  # says on stderr why it could not
  if ! mountpoint -q "$binfmt"; then
    mount -t binfmt_misc binfmt_misc "$binfmt" || return 1
    cleanups+=("umount $binfmt")
  fi
  if [ -e "$binfmt_entry" ]; then echo -1 >"$binfmt_entry" || return 1; fi
  cleanups+=("[ ! -e $binfmt_entry ] || echo -1 >$binfmt_entry")
  # The i386 ELF executable header, ignoring the OS/ABI and padding bytes.
  local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  # F: the kernel opens qemu-i386 now, so it runs in any mount namespace.
  printf '%s' ":${binfmt_entry##*/}:M::$magic:$mask:/usr/bin/qemu-i386:F" >"$binfmt/register"
}
i686_how=""
if probe_error=$("$probe/exit" 2>&1); then
  i686_how="natively"
elif register_qemu_i386 2>"$probe/register.log" && probe_error=$("$probe/exit" 2>&1); then
  i686_how="through qemu-i386 registered in binfmt_misc"
  # 32-bit Wine maps its shared user data high in the address space, which
  # qemu-i386 keeps for the program only when told to reserve all 4 GiB.
  export QEMU_RESERVED_VA=0xffff0000
else
  reason=$(cat "$probe/register.log")
  i686_not_tested="this machine cannot run 32-bit programs (${probe_error##*: })${reason:+, and qemu-i386 could not be registered (${reason##*: })}"
fi
rm -rf "$probe"
if [ -n "$i686_how" ] &&
    ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed'; then
  dpkg --add-architecture i386
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends wine32:i386
fi

# One 64-bit prefix, made after wine32 is in place so that it holds the
# 32-bit system too; its server and services are 64-bit programs, which run
# natively, so that only msbdump.exe and the tests run under qemu-i386.
# Wine's services start before any test captures standard output (they
# would hold its pipe open).
export WINEPREFIX="$PWD/build-wine-prefix" WINEDEBUG=-all
export WINESERVER=/usr/lib/wine/wineserver64 WINELOADER=/usr/lib/wine/wine64
wine_started=$SECONDS
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
"$WINESERVER" -w
"$WINESERVER" -p
cleanups+=("$WINESERVER -k")
/usr/lib/wine/wine64 cmd /c exit >/dev/null 2>&1
# Once in a while Wine's own loader dies as the process exits ("Inconsistency
# detected by ld.so: dl-fini.c", exit 127, seen once in a run here): a
# failed test is repeated once; a real failure fails both.
wine_ctest() { ctest --output-on-failure --repeat until-pass:2 "$@"; }
# build-windows-BUILD's msbdump.exe through the e2e tests matching TESTS.
wine_e2e() {  # BUILD TESTS
  cmake -S . -B build -DMSBDUMP_WINDOWS_EXE="$PWD/build-windows-$1/msbdump.exe" \
    -DMSBDUMP_WINE="$WINELOADER" >/dev/null
  wine_ctest --test-dir build -R "$2"
}
wine_e2e x86_64-Release '^msbdump_e2e_windows$'
wine_e2e x86_64-Debug '^msbdump_e2e_windows$'
wine_ctest --test-dir build-windows-tests-x86_64
tested="x86_64 (Release, Debug; unit tests) under 64-bit Wine"
if [ -n "$i686_how" ]; then
  i686_started=$SECONDS
  export WINELOADER=/usr/lib/wine/wine
  # Every 32-bit process costs about 40 seconds under qemu: a few runs that
  # pass through most of msbdump, three in a console window of its own, and
  # the unit tests.
  wine_e2e i686-Release '^msbdump_e2e_windows_(few_runs|console)$'
  unit_tests="unit tests"
  if [ "$i686_how" != natively ]; then
    # Under qemu-i386, 32-bit Wine does not survive a program's second
    # thread (seen here: one that only sleeps ends in "qemu: uncaught target
    # signal 11"). msbdump.exe starts no thread; the one unit test that waits
    # for a key on a thread of its own is left out there.
    export GTEST_FILTER=-ConsoleWindow.WaitsForAKeyPressedAfterThePrompt
    unit_tests+=" but the wait for a key on a second thread"
  fi
  wine_ctest --test-dir build-windows-tests-i686
  unset GTEST_FILTER
  tested+="; i686 (Release, few runs and console runs; $unit_tests) under 32-bit Wine $i686_how, in $((SECONDS - i686_started)) s"
else
  tested+="; i686 not tested: $i686_not_tested"
fi
"$WINESERVER" -k || true
echo "Windows builds tested under Wine ($((SECONDS - wine_started)) s): $tested"
