# The release part of CI, sourced by .ci/run after the Windows part, whose
# Release builds it checks too: the install tree, the Debian package and
# the .tar.gz, lintian, hardening, sizes, the Windows resources,
# reproducible packages, and the Debian package installed and used.

step "install tree, Debian package and .tar.gz"
cmake --build build -j2
stage=$(mktemp -d)
cmake --install build --prefix "$stage" >/dev/null
for path in bin/msbdump share/man/man1/msbdump.1.gz share/doc/msbdump/README.md \
    share/doc/msbdump/copyright share/doc/msbdump/changelog.gz share/doc/msbdump/CHANGELOG.md \
    share/doc/msbdump/examples/sample.msb; do
  test -f "$stage/$path" || { echo "install tree lacks $path"; exit 1; }
done
# Linux keeps the documents' own line feeds.
cmp README.md "$stage/share/doc/msbdump/README.md"
"$stage/bin/msbdump" examples/sample.msb | cmp - examples/sample.expected
rm -rf "$stage"
rm -f build/msbdump[-_]* build/SHA256SUMS
(cd build && cpack >/dev/null)
deb=$(ls build/msbdump_*.deb)
(cd build && sha256sum -c SHA256SUMS)
dpkg-deb --info "$deb" | grep -E 'Package|Version|Section|Maintainer'
tar -tzf build/msbdump-*-Linux.tar.gz | grep -q 'bin/msbdump$'

step "release checks: lintian, hardening, sizes, Windows resources, reproducibility"
lintian --fail-on error,warning "$deb"
echo "lintian: no error, no warning"
unpacked=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
packaged="$unpacked/usr/bin/msbdump"
# Control-flow protection needs every object linked in to have it, the C
# library's start files included; Debian 12's do not.
hardening-check --nocfprotection "$packaged"
size_at_most() {  # FILE LIMIT-KIB
  local size; size=$(stat -c %s "$1")
  echo "$1: $size bytes (limit $(($2 * 1024)))"
  ((size <= $2 * 1024)) || { echo "$1 is larger than $2 KiB"; exit 1; }
}
size_at_most "$packaged" 256
file "$packaged" | grep -q ', stripped' || { echo "the packaged msbdump is not stripped"; exit 1; }
readelf -S "$packaged" | grep -q '\.comment' && { echo "the packaged msbdump has .comment"; exit 1; }
needed=$(readelf -d "$packaged" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
[ "$needed" = "libc.so.6 " ] || { echo "msbdump needs $needed, not just libc"; exit 1; }
rm -rf "$unpacked"
for arch in i686 x86_64; do
  exe="build-windows-$arch-Release/msbdump.exe"
  size_at_most "$exe" 512
  ! "$arch-w64-mingw32-objdump" -h "$exe" | grep -q '\.debug' || { echo "$exe is not stripped"; exit 1; }
  manifest=$(wrestool -x --raw --type=24 --name=1 "$exe")
  for needle in 'level="asInvoker"' '<longPathAware' '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}' \
      '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'; do
    grep -qF "$needle" <<<"$manifest" || { echo "$exe: the manifest lacks $needle"; exit 1; }
  done
  version=$(wrestool -x --raw --type=16 "$exe" | strings -el | paste -sd ' ')
  project_version=$(sed -n 's/^  VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
  for needle in "ProductName msbdump" "FileVersion $project_version" \
      "ProductVersion $project_version" "FileDescription Lists" "LegalCopyright Copyright"; do
    grep -qF "$needle" <<<"$version" || { echo "$exe: the version resource lacks $needle"; exit 1; }
  done
  characteristics=$("$arch-w64-mingw32-objdump" -p "$exe")
  for flag in DYNAMIC_BASE NX_COMPAT $([ "$arch" = x86_64 ] && echo HIGH_ENTROPY_VA); do
    grep -q "$flag" <<<"$characteristics" || { echo "$exe lacks $flag"; exit 1; }
  done
  echo "$exe: stripped, version resource and manifest present, $(grep -c -E 'DYNAMIC_BASE|NX_COMPAT|HIGH_ENTROPY_VA' <<<"$characteristics") security flags"
done

# The same sources in two folders, with the same SOURCE_DATE_EPOCH, must
# give the same packages, bit for bit.
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
repro=$(mktemp -d)
for folder in first/msbdump second/elsewhere; do
  mkdir -p "$repro/$folder"
  git ls-files -z | xargs -0 tar -cf - | tar -xf - -C "$repro/$folder"
  (cd "$repro/$folder" &&
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMSBDUMP_BUILD_TESTS=OFF >/dev/null &&
    cmake --build build -j2 >/dev/null && (cd build && cpack >/dev/null) &&
    cmake -S . -B build-win -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-w64-mingw32.cmake >/dev/null &&
    cmake --build build-win -j2 >/dev/null && (cd build-win && cpack -G ZIP >/dev/null))
done
for package in build/msbdump_*.deb build/msbdump-*-Linux.tar.gz build-win/msbdump-*-win32.zip; do
  for first in "$repro"/first/msbdump/$package; do
    name=${first#"$repro"/first/msbdump/}
    cmp "$first" "$repro/second/elsewhere/$name"
    echo "reproducible: $name"
  done
done
rm -rf "$repro"
unset SOURCE_DATE_EPOCH

step "the Debian package installed"
dpkg -i "$deb" >/dev/null
cleanups+=("dpkg -r msbdump >/dev/null 2>&1")
/usr/bin/msbdump /usr/share/doc/msbdump/examples/sample.msb | cmp - examples/sample.expected
test -z "$(zcat "$(man -w msbdump)" | groff -man -ww -z 2>&1)"
man msbdump 2>/dev/null | grep -q 'list the messages stored in a .msb message archive'
echo "the packaged msbdump lists the packaged sample and its manual page reads cleanly"
