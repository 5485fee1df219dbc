# The layering check refuses what tests/Layers.txt forbids either program's core (a Qt widget header by its
# name or under its module's folder, our window layers) and takes the same includes in its windows and
# dialogs; the SQL headers only platform/ and the tests take. Each case is a tree of one file beside a copy of Layers.txt, checked by CheckLayers.cmake.
# Run as: cmake -DROOT=<source folder> -DWORK=<scratch folder> -DQT_HEADERS=<folder holding QtWidgets/>
#         -P CheckLayersRefusals.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/ProbeVerdicts.cmake")
# folder|include line|refused or taken
set(cases
  "config/core|#include <QWidget>|refused"
  "config/core|#include <QtWidgets/QDialog>|refused"
  "config/core|  #  include <qapplication.h>|refused"
  "config/core|#include <QtWidgets>|refused"
  "config/core|#include \"platform/widgets/Grid.h\"|refused"
  "config/core|#include \"common/forms/frmUpload.h\"|refused"
  "config/core|#include \"config/windows/frmMain.h\"|refused"
  "config/core|#include <QString>|taken"
  "config/core|#include <QRectF>|taken"
  "config/windows|#include <QWidget>|taken"
  "config/windows|#include \"platform/widgets/Grid.h\"|taken"
  "config/windows|#include \"config/core/ConfigController.h\"|taken"
  "logger/core|#include <QDialog>|refused"
  "logger/core|#include \"common/forms/frmHelpers.h\"|refused"
  "logger/core|#include <QSqlQuery>|refused"
  "logger/pagelogic|#include <QtSql/QSqlRecord>|refused"
  "bench|#include <qsqldatabase.h>|refused"
  "platform|#include <QSqlQuery>|taken"
  "tests/logger/core|#include <QSqlDatabase>|taken"
  "logger/dialogs|#include <QDialog>|taken"
  "logger/dialogs|#include \"logger/core/modMain.h\"|taken")
set(failures 0)
set(n 0)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 folder)
  list(GET parts 1 line)
  list(GET parts 2 expected)
  math(EXPR n "${n} + 1")
  set(tree "${WORK}/case${n}")
  file(REMOVE_RECURSE "${tree}")
  file(MAKE_DIRECTORY "${tree}/tests" "${tree}/${folder}")
  # A test folder mirrors a source folder.
  if(folder MATCHES "^tests/(.+)$")
    file(MAKE_DIRECTORY "${tree}/${CMAKE_MATCH_1}")
  endif()
  file(COPY "${ROOT}/tests/Layers.txt" DESTINATION "${tree}/tests")
  file(WRITE "${tree}/${folder}/Probe.cpp" "// A probe of the layering check.\n${line}\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${tree}" "-DQT_HEADERS=${QT_HEADERS}"
                          -P "${ROOT}/tests/CheckLayers.cmake"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  nivora_probe_verdict("${folder}" "${line}" "${expected}" "${rc}" "${err}"
                       "Probe.cpp \\(${folder}\\) may not include")
endforeach()
nivora_probe_total(${failures} ${n})
message(STATUS "${n} cases went as Layers.txt says")
