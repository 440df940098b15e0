# Per-target compiler settings shared by every msbdump target.

function(msbdump_target_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${MSBDUMP_WARNINGS_AS_ERRORS}>:/WX>)
    return()
  endif()
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wconversion -Wshadow
    $<$<BOOL:${MSBDUMP_WARNINGS_AS_ERRORS}>:-Werror>)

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
