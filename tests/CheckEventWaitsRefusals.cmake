# The event-wait check refuses processEvents and qWait in our sources and takes them in the bounded wait
# itself, in the tests and in a comment. Each case is a tree of one file, checked by CheckEventWaits.cmake.
# Run as: cmake -DROOT=<source folder> -DWORK=<scratch folder> -P CheckEventWaitsRefusals.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/ProbeVerdicts.cmake")
# file|line|refused or taken
set(cases
  "logger/mainwindow/Probe.cpp|    QCoreApplication::processEvents()|refused"
  "logger/logs/Probe.h|    QApplication::processEvents(QEventLoop::AllEvents)|refused"
  "common/Probe.cpp|    loop.processEvents()|refused"
  "tools/simulator/Probe.cpp|    QTest::qWait(10)|refused"
  "bench/Probe.cpp|    QTest::qWaitFor([] { return true })|refused"
  "platform/BoundedWait.cpp|    loop.processEvents()|taken"
  "tests/logger/mainwindow/Probe.cpp|    QTest::qWait(10)|taken"
  "logger/core/Probe.cpp|    // never processEvents here|taken")
set(failures 0)
set(n 0)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  list(GET parts 2 expected)
  math(EXPR n "${n} + 1")
  set(tree "${WORK}/case${n}")
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/${file}" "// A probe of the event-wait check.\n${line}\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${tree}" -P "${ROOT}/tests/CheckEventWaits.cmake"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  nivora_probe_verdict("${file}" "${line}" "${expected}" "${rc}" "${err}" "${file} lets events run")
endforeach()
nivora_probe_total(${failures} ${n})
message(STATUS "${n} cases went as the event-wait check says")
