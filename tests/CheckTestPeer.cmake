# The link befriends one class so that tests can hand frames to its port past a command's scope. Only the
# tests and the benchmarks may define or name it: anywhere else it would be a way round the link's rules. The
# rule: the name uclNvifTestPeer appears in no source outside tests/ and bench/, but for the one friend
# declaration in link/uclNvif.h.
# Run as: cmake -DROOT=<source folder> -P CheckTestPeer.cmake
cmake_minimum_required(VERSION 3.25)
set(name "uclNvifTestPeer")
file(GLOB_RECURSE files RELATIVE "${ROOT}" LIST_DIRECTORIES false
     "${ROOT}/*.cpp" "${ROOT}/*.h" "${ROOT}/*.cc" "${ROOT}/*.cxx" "${ROOT}/*.hpp" "${ROOT}/*.hh" "${ROOT}/*.hxx"
     "${ROOT}/*.inl" "${ROOT}/*.ipp" "${ROOT}/*.tpp")
list(FILTER files EXCLUDE REGEX "^(build|\\.|tests/|bench/)")

set(failures 0)
foreach(f IN LISTS files)
  file(READ "${ROOT}/${f}" content)
  string(FIND "${content}" "${name}" at)
  if(at EQUAL -1)
    continue()
  endif()
  if(f STREQUAL "link/uclNvif.h")
    # The declaration itself, once.
    string(REGEX MATCH "\n[ \t]*friend[ \t]+class[ \t]+${name}[ \t]*;" declaration "\n${content}")
    if(NOT declaration STREQUAL "")
      string(FIND "\n${content}" "${declaration}" at)
      string(LENGTH "${declaration}" length)
      string(SUBSTRING "\n${content}" 0 ${at} before)
      math(EXPR after "${at} + ${length}")
      string(SUBSTRING "\n${content}" ${after} -1 rest)
      set(content "${before}${rest}")
    endif()
  endif()
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_])${name}([^A-Za-z0-9_]|$)" found "${content}")
  list(LENGTH found count)
  if(count GREATER 0)
    string(REGEX MATCH "[^\n]*${name}[^\n]*" shown "${content}")
    string(STRIP "${shown}" shown)
    message(SEND_ERROR "${f} names the link's test peer (${count} times), which only the tests may: ${shown}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} files outside tests/ and bench/ name ${name}")
endif()
