# Events run only inside the one bounded wait: no source outside platform/BoundedWait.* and the tests calls
# processEvents or qWait (a bare loop has no bound, and whatever it handles is nobody's command).
# Run as: cmake -DROOT=<source folder> -P CheckEventWaits.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE files RELATIVE "${ROOT}" LIST_DIRECTORIES false "${ROOT}/*.cpp" "${ROOT}/*.h")
set(failures 0)
foreach(f IN LISTS files)
  if(f MATCHES "^(build|\\.|tests/)" OR f MATCHES "^platform/BoundedWait\\.(h|cpp)$")
    continue()
  endif()
  file(STRINGS "${ROOT}/${f}" lines REGEX "processEvents|qWait")
  foreach(line IN LISTS lines)
    # A comment may name them.
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(code MATCHES "processEvents|qWait")
      string(STRIP "${line}" shown)
      message(SEND_ERROR "${f} lets events run outside the bounded wait: ${shown}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} lines let events run outside platform/BoundedWait")
endif()
