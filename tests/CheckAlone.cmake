# Checks that every file of every library compiles alone, as the unity build's groupings do not show: each
# source file, and each header (included first by its own source file, or else by a file of its own), is
# compiled for syntax only with its library's flags (warnings as errors where the build has them), the
# standard library's headers precompiled where the file's own includes bring them all in anyway. The checks
# run as a Ninja build in <build>/alone, so that a second run checks only what changed.
# Run as: cmake -DBUILD=<build folder> [-DJOBS=<parallel checks>] -P CheckAlone.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT BUILD OR NOT EXISTS "${BUILD}/compile_commands.json")
  message(FATAL_ERROR "BUILD must name a configured build folder (it holds compile_commands.json)")
endif()
get_filename_component(BUILD "${BUILD}" ABSOLUTE)
get_filename_component(ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(NOT JOBS)
  cmake_host_system_information(RESULT JOBS QUERY NUMBER_OF_LOGICAL_CORES)
endif()
find_program(NINJA NAMES ninja ninja-build REQUIRED)
set(work "${BUILD}/alone")
file(MAKE_DIRECTORY "${work}/headers")

# Ninja's escapes for a path in a build line and for a variable's value.
function(ninja_path in out)
  string(REPLACE "$" "$$" p "${in}")
  string(REPLACE " " "$ " p "${p}")
  string(REPLACE ":" "$:" p "${p}")
  set(${out} "${p}" PARENT_SCOPE)
endfunction()

# A file is rewritten only when its text changes, so that Ninja keeps what it checked.
function(write_if_changed path text)
  set(old "")
  if(EXISTS "${path}")
    file(READ "${path}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${path}" "${text}")
  endif()
endfunction()

file(READ "${BUILD}/compile_commands.json" json)
string(JSON count LENGTH "${json}")
math(EXPR last "${count} - 1")
# A library's unity units: each names the files of its group.
set(unity_unit "/CMakeFiles/[^/]+\\.dir/Unity/unity_[^/]*\\.cxx$")
set(rules "rule alone\n  command = $cmd\n  depfile = $out.d\n  deps = gcc\n  description = alone $what\n\n")
# The standard headers that Qt's QString brings in take over a third of a check's time. They are precompiled
# once, with the first unit's flags but none of its macros: they read no macro of ours or Qt's, and the compiler
# takes a precompiled header only where the macros it was made with are the same.
set(std_flags "")
foreach(i RANGE ${last})
  string(JSON file GET "${json}" ${i} file)
  if(file MATCHES "${unity_unit}")
    string(JSON std_dir GET "${json}" ${i} directory)
    string(JSON command GET "${json}" ${i} command)
    string(REGEX REPLACE " -o [^ ]+ -c [^ ]+$" "" std_flags "${command}")
    break()
  endif()
endforeach()
set(std "${work}/std")
file(MAKE_DIRECTORY "${std}")
set(std_list "")
if(std_flags)
  write_if_changed("${std}/probe.cpp" "#include <QtCore/QString>\n")
  separate_arguments(args UNIX_COMMAND "${std_flags}")
  list(FILTER args EXCLUDE REGEX "^-D")
  list(JOIN args " " std_flags)
  execute_process(COMMAND ${args} -M -MT probe -MF "${std}/probe.d" "${std}/probe.cpp"
    WORKING_DIRECTORY "${std_dir}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    file(READ "${std}/probe.d" deps)
    string(REGEX MATCHALL "[^ \\\n]+" deps "${deps}")
    foreach(d IN LISTS deps)
      # Only the standard library's own headers (<vector>, <memory>, ...), not its internal ones.
      if(d MATCHES "/c\\+\\+/[0-9]+/[a-z_]+$")
        list(APPEND std_list "${d}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES std_list)
    list(SORT std_list)
  endif()
endif()
set(std_pch "")
if(std_list)
  set(header "")
  list(JOIN std_list "\n" names)
  foreach(d IN LISTS std_list)
    string(APPEND header "#include \"${d}\"\n")
  endforeach()
  write_if_changed("${std}/std.h" "${header}")
  write_if_changed("${std}/list.txt" "${names}\n")
  # Whether a file's dependencies (a Make rule) name every header of the list.
  write_if_changed("${std}/covers.sh" [=[
export LC_ALL=C
[ -s "$2" ] || exit 1
tr ' \\' '\n\n' < "$1" | sort -u > "$1.names" || exit 1
missing=$(comm -23 "$2" "$1.names") || exit 1
test -z "$missing"
]=])
  string(REPLACE "$" "$$" std_flags "${std_flags}")
  ninja_path("${std}/std.h.gch" std_pch)
  ninja_path("${std}/std.h" std_in)
  string(APPEND rules "build ${std_pch}: alone ${std_in}\n"
    "  cmd = cd ${std_dir} && ${std_flags} -x c++-header ${std}/std.h -o ${std}/std.h.gch -MD -MF ${std}/std.h.gch.d -MT ${std}/std.h.gch\n"
    "  what = the standard headers\n\n")
endif()

set(n 0)
foreach(i RANGE ${last})
  string(JSON file GET "${json}" ${i} file)
  if(NOT file MATCHES "${unity_unit}")
    continue()
  endif()
  string(JSON dir GET "${json}" ${i} directory)
  string(JSON command GET "${json}" ${i} command)
  if(NOT command MATCHES " -o [^ ]+ -c [^ ]+$")
    message(FATAL_ERROR "Unexpected compile command for ${file}: ${command}")
  endif()
  string(REGEX REPLACE " -o [^ ]+ -c [^ ]+$" "" flags "${command}")
  string(REPLACE "$" "$$" flags "${flags}")
  file(STRINGS "${file}" lines REGEX "^#include \"")
  set(sources "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" src "${line}")
    list(APPEND sources "${src}")
  endforeach()
  # The library's headers: those beside its sources, each included by a file of its own unless its source
  # file includes it first (that file's check covers it).
  set(folders "")
  foreach(src IN LISTS sources)
    get_filename_component(folder "${src}" DIRECTORY)
    list(APPEND folders "${folder}")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    file(GLOB headers "${folder}/*.h")
    foreach(h IN LISTS headers)
      file(RELATIVE_PATH rel "${ROOT}" "${h}")
      string(REGEX REPLACE "\\.h$" ".cpp" own "${h}")
      if(EXISTS "${own}")
        file(STRINGS "${own}" first REGEX "^#include " LIMIT_COUNT 1)
        if(first STREQUAL "#include \"${rel}\"")
          continue()
        endif()
      endif()
      string(MAKE_C_IDENTIFIER "${rel}" id)
      set(probe "${work}/headers/${id}.cpp")
      write_if_changed("${probe}" "#include \"${h}\"\n")
      list(APPEND sources "${probe}")
    endforeach()
  endforeach()
  foreach(src IN LISTS sources)
    math(EXPR n "${n} + 1")
    string(MAKE_C_IDENTIFIER "${src}" sid)
    set(stamp "${work}/stamps/${sid}.ok")
    ninja_path("${stamp}" out)
    ninja_path("${src}" in)
    if(std_pch)
      # A file whose own includes bring every header of the precompiled ones (nearly all do, through Qt's
      # headers) is checked with them: taking them in first hides no missing include of its own.
      string(APPEND rules "build ${out}: alone ${in} | ${std_pch}\n"
        "  cmd = cd ${dir} && ${flags} -M -MT ${stamp} -MF ${stamp}.m ${src} && "
        "if sh ${std}/covers.sh ${stamp}.m ${std}/list.txt; "
        "then pch=\"-include ${std}/std.h -Winvalid-pch\"; else pch=; fi && "
        "${flags} $$pch -fsyntax-only -MD -MF ${stamp}.d -MT ${stamp} ${src} && touch ${stamp}\n"
        "  what = ${src}\n")
    else()
      string(APPEND rules "build ${out}: alone ${in}\n"
        "  cmd = cd ${dir} && ${flags} -fsyntax-only -MD -MF ${stamp}.d -MT ${stamp} ${src} && touch ${stamp}\n"
        "  what = ${src}\n")
    endif()
  endforeach()
endforeach()
if(n EQUAL 0)
  message(FATAL_ERROR "No unity units in ${BUILD}: the check needs a unity build (NIVORA_UNITY_BUILD=ON)")
endif()
file(MAKE_DIRECTORY "${work}/stamps")
write_if_changed("${work}/build.ninja" "${rules}")
execute_process(COMMAND "${NINJA}" -C "${work}" -j "${JOBS}" -k 0 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "A file does not compile alone (above)")
endif()
message(STATUS "${n} files compile alone")
