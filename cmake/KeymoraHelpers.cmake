# Small helpers shared by the subdirectories.

# keymora_glob_sources(<var> <dir>...): every .cpp below the given folders. New files are
# picked up at the next build without touching a CMakeLists.txt.
function(keymora_glob_sources var)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  set(${var} ${result} PARENT_SCOPE)
endfunction()

# keymora_file_label(<var> <file>): the ctest label a test file declares on a line
# "// ctest-label: <label>"; "misc" when it declares none.
function(keymora_file_label var file)
  file(STRINGS ${file} line REGEX "^// ctest-label: [a-z0-9-]+" LIMIT_COUNT 1)
  if(line)
    string(REGEX REPLACE "^// ctest-label: ([a-z0-9-]+).*" "\\1" label "${line}")
  else()
    set(label misc)
  endif()
  set(${var} ${label} PARENT_SCOPE)
endfunction()
