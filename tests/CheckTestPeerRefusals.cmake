# The test-peer check refuses the link's test peer named outside the tests and the benchmarks (a class of that
# name defined, a second declaration beside the link's friend line) and takes the link's one friend line, the
# tests, the benchmarks and a longer name. Each case is a tree of one file, checked by CheckTestPeer.cmake.
# Run as: cmake -DROOT=<source folder> -DWORK=<scratch folder> -P CheckTestPeerRefusals.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/ProbeVerdicts.cmake")
# file|lines|refused or taken; "@" stands for a semicolon, which the list would split at.
set(cases
  "link/uclNvif.h|class uclNvif\n{\n    friend class uclNvifTestPeer@\n}@|taken"
  "link/uclNvif.h|    friend class uclNvifTestPeer@\n    friend class uclNvifTestPeer@|refused"
  "link/uclNvif.h|    friend class uclNvifTestPeer@\nclass uclNvifTestPeer {}@|refused"
  "link/uclNvifPeer.h|    friend class uclNvifTestPeer@|refused"
  "link/uclNvif.cpp|class uclNvifTestPeer\n{\n    static void Send(uclNvif& link) { link.DataSend(\"XC,W,\", true)@ }\n}@|refused"
  "logger/mainwindow/Probe.cpp|struct uclNvifTestPeer@|refused"
  "common/Probe.h|#define PEER uclNvifTestPeer|refused"
  "tools/simulator/Probe.hpp|class uclNvifTestPeer {}@|refused"
  "app/Nivora/main.cpp|    uclNvifTestPeer::DataSend(link, frame, true)@|refused"
  "tests/link/LinkPeer.h|class uclNvifTestPeer\n{\n}@|taken"
  "bench/Probe.h|class uclNvifTestPeer {}@|taken"
  "link/Probe.cpp|class uclNvifTestPeerLike {}@|taken")
set(failures 0)
set(n 0)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  list(GET parts 2 expected)
  string(REPLACE "@" ";" line "${line}")
  math(EXPR n "${n} + 1")
  set(tree "${WORK}/case${n}")
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/${file}" "// A probe of the test-peer check.\n${line}\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${tree}" -P "${ROOT}/tests/CheckTestPeer.cmake"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  nivora_probe_verdict("${file}" "${line}" "${expected}" "${rc}" "${err}" "${file} names the link's test peer")
endforeach()
nivora_probe_total(${failures} ${n})
message(STATUS "${n} cases went as the test-peer check says")
