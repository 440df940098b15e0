# Run by CPack after it has made each package: adds the package to
# SHA256SUMS beside the packages, in the form `sha256sum -c SHA256SUMS`
# checks. (CPack has not yet copied the package there: it is hashed where
# CPack made it.)

set(sums_file "${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS")
set(lines "")
if(EXISTS "${sums_file}")
  file(STRINGS "${sums_file}" lines)
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${package}" NAME)
  file(SHA256 "${package}" sum)
  # The package replaces an earlier line for the same name.
  set(kept "")
  foreach(line IN LISTS lines)
    string(SUBSTRING "${line}" 66 -1 line_name)
    if(NOT line_name STREQUAL name)
      list(APPEND kept "${line}")
    endif()
  endforeach()
  set(lines ${kept} "${sum}  ${name}")
endforeach()
list(SORT lines)
list(JOIN lines "\n" text)
file(WRITE "${sums_file}" "${text}\n")
