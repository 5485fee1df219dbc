# The link's test-only ways do not compile in a program, whatever the names or files they are reached by, and
# compile in a test. Each probe is a source planted in a scratch tree (a .inc file is compiled through a unit
# that includes it) and checked for syntax with the flags the build gives the Nivora program; the probes a test
# takes are checked together with those of a link test, so that what a program refuses it refuses for the key.
# Then the flag check (CheckTestPeer) refuses a build whose link library carries the tests' definition.
# Run as: cmake -DBUILD=<configured build folder> -DROOT=<source folder> -DWORK=<scratch folder>
#         -P CheckTestPeerRefusals.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/ProbeVerdicts.cmake")
if(NOT BUILD OR NOT EXISTS "${BUILD}/compile_commands.json")
  message(FATAL_ERROR "BUILD must name a configured build folder (it holds compile_commands.json)")
endif()

# The compile command of the first object whose path (relative to the build folder) matches, as a list of
# arguments without its object and source. Every command runs in the build folder.
function(nivora_probe_command object_regex out_args)
  file(STRINGS "${BUILD}/compile_commands.json" commands REGEX "^ *\"command\": ")
  foreach(line IN LISTS commands)
    if(line MATCHES " -o ([^ ]+) -c " AND CMAKE_MATCH_1 MATCHES "${object_regex}"
       AND line MATCHES "^ *\"command\": \"(.*)\",?$")
      # JSON's escapes, then the shell's words.
      string(ASCII 1 mark)
      string(REPLACE "\\\\" "${mark}" command "${CMAKE_MATCH_1}")
      string(REPLACE "\\\"" "\"" command "${command}")
      string(REPLACE "${mark}" "\\" command "${command}")
      separate_arguments(words UNIX_COMMAND "${command}")
      set(args "")
      set(skip FALSE)
      foreach(w IN LISTS words)
        if(skip)
          set(skip FALSE)
        elseif(w STREQUAL "-o" OR w STREQUAL "-c" OR w STREQUAL "-include")
          # The object, the source, and a test folder's precompiled Qt headers (the probes include their own).
          set(skip TRUE)
        elseif(NOT args AND w MATCHES "ccache$")
        elseif(NOT w STREQUAL "-Winvalid-pch")
          list(APPEND args "${w}")
        endif()
      endforeach()
      set(${out_args} "${args}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "The build compiles no object matching ${object_regex}")
endfunction()
nivora_probe_command("^app/CMakeFiles/Nivora\\.dir/" program_args)
nivora_probe_command("^tests/link/CMakeFiles/tst_[A-Za-z0-9_]+\\.dir/" test_args)
list(APPEND test_args -fsyntax-only)

# Runs compiles side by side, each given as "name|unit|flags" (program or test), its errors in WORK/name.err;
# their exit codes in out_codes.
function(nivora_probe_compiles out_codes)
  set(call "")
  foreach(job IN LISTS ARGN)
    string(REPLACE "|" ";" job "${job}")
    list(GET job 0 name)
    list(GET job 1 unit)
    list(GET job 2 flags)
    list(APPEND call COMMAND sh -c "\"$@\" 2>\"$0\"" "${WORK}/${name}.err" ${${flags}_args} "${unit}")
  endforeach()
  execute_process(${call} WORKING_DIRECTORY "${BUILD}" RESULTS_VARIABLE codes OUTPUT_QUIET)
  set(${out_codes} "${codes}" PARENT_SCOPE)
endfunction()

# file|lines|in a program|in a test; "@" stands for a semicolon, which the list would split at. What a program
# refuses for the key a test takes; the rest the tests refuse too and are compiled with a program's flags alone.
set(cases
  # The link the ordinary way, with its own folder's name.
  "link/Probe.cpp|void Probe()\n{\n    uclNvif link@\n    link.setTimerEnabled(false)@\n}|taken|taken"
  "app/Nivora/Probe.cpp|std::unique_ptr<uclNvif> Probe()\n{\n    return std::make_unique<uclNvif>(uclNvifTestKey(), nullptr, nullptr)@\n}|refused|taken"
  "logger/mainwindow/Probe.cpp|void Probe()\n{\n    uclNvif link(uclNvifTest\\\nKey(), nullptr, nullptr)@\n    link.setTimerEnabled(false)@\n}|refused|taken"
  "common/Probe.cpp|#define JOIN(a, b) a##b\nvoid Probe(uclNvif& link)\n{\n    link.DataSend(JOIN(uclNvifTest, Key)(), QByteArrayLiteral(\"XC,W,\"), true)@\n}|refused|taken"
  "tools/simulator/Probe.inc|#include \"tests/link/LinkPeer.h\"\nvoid Probe(uclNvif& link)\n{\n    uclNvifTestPeer::DataSend(link, QByteArrayLiteral(\"XC,W,\"), true)@\n}|refused|taken"
  "buildtools/Probe.cpp|class uclNvifTestPeer\n{\npublic:\n    static void Send(uclNvif& link) { link.DataSend(uclNvifTestKey(), QByteArrayLiteral(\"XC,W,\"), true)@ }\n}@|refused|taken"
  "tests/link/Probe.cpp|const clsTransport& Probe(const uclNvif& link)\n{\n    return link.ActiveTransport(uclNvifTestKey())@\n}|refused|taken"
  # The name of the old friend opens nothing, nor does a key left unnamed or made anew, nor the old constructor.
  "buildtools/Peer.cpp|class uclNvifTestPeer\n{\npublic:\n    static void Send(uclNvif& link) { link.DataSend(QByteArrayLiteral(\"XC,W,\"), true)@ }\n}@|refused|refused"
  "config/core/Probe.cpp|void Probe(uclNvif& link)\n{\n    link.DataSend({}, QByteArrayLiteral(\"XC,W,\"), true)@\n}|refused|refused"
  "platform/Probe.cpp|class uclNvifTestKey\n{\npublic:\n    uclNvifTestKey() {}\n}@|refused|refused"
  "link/uclNvifProbe.cpp|void Probe()\n{\n    uclNvif link(nullptr, nullptr)@\n    link.setTimerEnabled(false)@\n}|refused|refused")
file(REMOVE_RECURSE "${WORK}")
set(prologue "// What every probe of the link's test-only ways includes first.\n#include \"link/uclNvif.h\"\n\n#include <memory>\n")
file(WRITE "${WORK}/Prologue.h" "${prologue}")
# A test's unit holds every probe a test takes, each in a namespace of its own.
set(test_unit "${WORK}/test.cpp")
file(WRITE "${test_unit}" "#include \"Prologue.h\"\n")
set(jobs "")
set(c 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  list(GET parts 3 test_expected)
  string(REPLACE "@" ";" line "${line}")
  math(EXPR c "${c} + 1")
  file(WRITE "${WORK}/case${c}/${file}" "// A probe of the link's test-only ways.\n${line}\n")
  set(unit "${WORK}/case${c}/${file}")
  if(NOT file MATCHES "\\.cpp$")
    set(unit "${WORK}/case${c}/unit.cpp")
    file(WRITE "${unit}" "#include \"${file}\"\n")
  endif()
  list(APPEND jobs "case${c}|${unit}|program")
  if(test_expected STREQUAL "taken")
    file(APPEND "${test_unit}" "namespace case${c} {\n#include \"${unit}\"\n}\n")
  endif()
endforeach()

# The program's flags compile the prologue once, beside the test's unit; then the probes, a few at a time.
nivora_probe_compiles(codes "pch|${WORK}/Prologue.h|program" "test|${test_unit}|test")
list(GET codes 0 pch_code)
file(READ "${WORK}/pch.err" err)
if(NOT pch_code EQUAL 0)
  message(FATAL_ERROR "The probes' prologue does not compile with a program's flags:\n${err}")
endif()
list(GET codes 1 test_code)
file(READ "${WORK}/test.err" test_err)
list(APPEND program_args -fsyntax-only -include "${WORK}/Prologue.h")
set(failures 0)
set(n 0)
set(batch 6)
list(LENGTH jobs count)
math(EXPR last "${count} - 1")
foreach(first RANGE 0 ${last} ${batch})
  list(SUBLIST jobs ${first} ${batch} some)
  nivora_probe_compiles(some_codes ${some})
  list(APPEND codes_all ${some_codes})
endforeach()
file(REMOVE "${WORK}/Prologue.h.gch")
set(c 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  list(GET parts 2 program_expected)
  list(GET parts 3 test_expected)
  string(REPLACE "@" ";" line "${line}")
  list(GET codes_all ${c} rc)
  math(EXPR c "${c} + 1")
  file(READ "${WORK}/case${c}.err" err)
  # What a test takes a program refuses for its key; the rest for any error.
  set(reason "error")
  if(test_expected STREQUAL "taken")
    set(reason "uclNvifTestKey[^\n]*private|private[^\n]*uclNvifTestKey")
  endif()
  math(EXPR n "${n} + 1")
  nivora_probe_verdict("${file} (a program's flags)" "${line}" "${program_expected}" "${rc}" "${err}" "${reason}")
endforeach()
math(EXPR n "${n} + 1")
nivora_probe_verdict("the probes a test takes (a test's flags)" "${test_unit}" taken "${test_code}" "${test_err}"
                     "")

# The flag check refuses a build whose link library is compiled with the tests' definition.
file(READ "${BUILD}/compile_commands.json" json)
string(REGEX REPLACE "(\"command\": \"[^\n]*) (-o link/CMakeFiles/nivora_link\\.dir/)"
       "\\1 -DNIVORA_TEST_TARGET \\2" json "${json}")
file(WRITE "${WORK}/flags/compile_commands.json" "${json}")
execute_process(COMMAND "${CMAKE_COMMAND}" "-DBUILD=${WORK}/flags" -P "${ROOT}/tests/CheckTestPeer.cmake"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
math(EXPR n "${n} + 1")
nivora_probe_verdict("the link library with the tests' definition" "-DNIVORA_TEST_TARGET" refused "${rc}" "${err}"
                     "NIVORA_TEST_TARGET:[ \n]+nivora_link")
nivora_probe_total(${failures} ${n})
message(STATUS "${n} cases went as the link's key says")
