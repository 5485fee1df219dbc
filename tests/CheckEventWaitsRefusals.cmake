# The event-wait check refuses processEvents, qWait, sendPostedEvents and QEventLoop in our sources and takes
# them in the bounded wait itself, in the tests and in a comment; it takes exec on a modal dialog, message box
# or menu, on a database handle and on the application in a program's main.cpp, and refuses any other. Each
# case is a tree of one file (and, given a fourth field, the header beside it), checked by
# CheckEventWaits.cmake.
# Run as: cmake -DROOT=<source folder> -DWORK=<scratch folder> -P CheckEventWaitsRefusals.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/ProbeVerdicts.cmake")
# file|lines|refused or taken[|lines of the header beside it]
set(cases
  "logger/mainwindow/Probe.cpp|    QCoreApplication::processEvents()|refused"
  "logger/logs/Probe.h|    QApplication::processEvents(QEventLoop::AllEvents)|refused"
  "common/Probe.cpp|    loop.processEvents()|refused"
  "tools/simulator/Probe.cpp|    QTest::qWait(10)|refused"
  "bench/Probe.cpp|    QTest::qWaitFor([] { return true })|refused"
  "platform/BoundedWait.cpp|    loop.processEvents()|taken"
  "tests/logger/mainwindow/Probe.cpp|    QTest::qWait(10)|taken"
  "logger/core/Probe.cpp|    // never processEvents here|taken"
  "common/Probe.cpp|    QEventLoop loop|refused"
  "logger/pagelogic/Probe.h|#include <QEventLoop>|refused"
  "config/core/Probe.cpp|    QCoreApplication::sendPostedEvents()|refused"
  "platform/Probe.cpp|    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete)|refused"
  "platform/BoundedWait.cpp|    QEventLoop loop|taken"
  "tests/common/Probe.cpp|    QCoreApplication::sendPostedEvents()|taken"
  "logger/core/Probe.cpp|    // no QEventLoop, no sendPostedEvents|taken"
  "logger/dialogs/Probe.cpp|    QDialog dialog(this)\n    if (dialog.exec() == QDialog::Accepted)|taken"
  "platform/widgets/Probe.cpp|    QMessageBox box(QMessageBox::Warning, title, text)\n    box.exec()|taken"
  "graph/Probe.cpp|void Probe::Popup(QMenu* menu, QPoint at)\n    menu->exec(at)|taken"
  "config/windows/Probe.cpp|class frmProbe : public QDialog\nclass frmProbeChild final : public frmProbe\n    frmProbeChild window(this)\n    window.exec()|taken"
  "config/windows/frmProbe.cpp|class frmProbe : public QDialog\n    exec()|taken"
  "logger/browse/Probe.cpp|    m_menu->exec(at)|taken|    QMenu* m_menu = nullptr"
  "logger/core/Probe.cpp|bool Probe(platform::Db& db)\n    if (!db.exec(q, sql))|taken"
  "platform/Db.cpp|bool Db::exec(const QString& sql)\n    return exec(q, sql)|taken"
  "app/Nivora/main.cpp|    return QApplication::exec()|taken"
  "tools/simulator/main.cpp|    QCoreApplication app(argc, argv)\n    return app.exec()|taken"
  "common/Probe.cpp|    runexec(1)|taken"
  "logger/mainwindow/Probe.cpp|    return QApplication::exec()|refused"
  "common/Probe.cpp|    QCoreApplication app(argc, argv)\n    app.exec()|refused"
  "logger/logs/Probe.cpp|    QThread worker\n    worker.exec()|refused"
  "graph/Probe.cpp|    QDrag drag(this)\n    drag.exec(Qt::CopyAction)|refused"
  "logger/pagelogic/Probe.cpp|    window()->exec()|refused"
  "logger/browse/Probe.cpp|    m_dialog->exec()|refused"
  "config/windows/Probe.cpp|class Probe : public QWidget\n    exec()|refused"
  "logger/print/Probe.cpp|    QDialog dialog(this)\n    dialog.exec()\n    QThread worker\n    worker.exec()|refused")
set(failures 0)
set(n 0)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  list(GET parts 2 expected)
  set(beside "")
  list(LENGTH parts fields)
  if(fields GREATER 3)
    list(GET parts 3 beside)
  endif()
  math(EXPR n "${n} + 1")
  set(tree "${WORK}/case${n}")
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/${file}" "// A probe of the event-wait check.\n${line}\n")
  if(NOT beside STREQUAL "")
    string(REGEX REPLACE "\\.cpp$" ".h" header "${file}")
    file(WRITE "${tree}/${header}" "// A probe of the event-wait check.\n${beside}\n")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${tree}" -P "${ROOT}/tests/CheckEventWaits.cmake"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  nivora_probe_verdict("${file}" "${line}" "${expected}" "${rc}" "${err}" "${file} lets events run")
endforeach()
nivora_probe_total(${failures} ${n})
message(STATUS "${n} cases went as the event-wait check says")
