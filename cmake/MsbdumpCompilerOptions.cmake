# Per-target compiler settings shared by every msbdump target.

function(msbdump_target_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${MSBDUMP_WARNINGS_AS_ERRORS}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wconversion -Wshadow
      $<$<BOOL:${MSBDUMP_WARNINGS_AS_ERRORS}>:-Werror>)
  endif()
endfunction()
