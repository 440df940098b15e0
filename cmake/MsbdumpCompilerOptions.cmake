# Per-target compiler settings shared by every msbdump target.

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

function(msbdump_target_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${MSBDUMP_WARNINGS_AS_ERRORS}>:/WX>)
    return()
  endif()
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wconversion -Wshadow
    $<$<BOOL:${MSBDUMP_WARNINGS_AS_ERRORS}>:-Werror>)

  # Hardened as Debian builds its own packages: stack protector, stack clash
  # protection, control-flow protection on x86, fortified C library calls
  # (which need optimization), a position-independent executable and
  # read-only relocations bound at start. The sanitizers bring checks of
  # their own, and Windows builds have theirs from the linker.
  if(NOT WIN32 AND NOT MSBDUMP_SANITIZE AND NOT MSBDUMP_FUZZ)
    target_compile_options(${target} PRIVATE
      -fstack-protector-strong -fstack-clash-protection
      $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3>)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
      target_compile_options(${target} PRIVATE -fcf-protection)
    endif()
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
  endif()

  set(sanitizers "")
  if(MSBDUMP_SANITIZE OR MSBDUMP_FUZZ)
    set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  endif()
  if(MSBDUMP_FUZZ)
    # Coverage for the fuzzer in every target; only the fuzz targets link
    # libFuzzer's main.
    list(APPEND sanitizers -fsanitize=fuzzer-no-link)
  endif()
  if(sanitizers)
    target_compile_options(${target} PRIVATE ${sanitizers})
    target_link_options(${target} PRIVATE ${sanitizers})
  endif()
endfunction()
