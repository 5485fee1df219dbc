# Events run only inside the one bounded wait: no source outside platform/BoundedWait.* and the tests lets
# them run (a bare loop has no bound, and whatever it handles is nobody's command). The rule:
# - processEvents, qWait, sendPostedEvents and QEventLoop appear nowhere else but in a comment;
# - an exec call is taken only where it is no stray loop: on a database handle (Db, DbQuery, QSqlQuery,
#   QSqlDatabase: a statement runs), on a modal dialog, message box or menu (Qt's, or a class of ours derived
#   from one: the user's answer is the wait), or on the application in a program's main.cpp (app/*/main.cpp,
#   tools/*/main.cpp: the program's one loop). The receiver's type is the one the file or its header or source
#   beside it declares the receiver with; Type::exec names its type; a bare exec is the file's own class's
#   (a file is named after its class). Anything else (QThread, QDrag, a receiver of no such type) is refused.
# Run as: cmake -DROOT=<source folder> -P CheckEventWaits.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE files RELATIVE "${ROOT}" LIST_DIRECTORIES false "${ROOT}/*.cpp" "${ROOT}/*.h")
list(FILTER files EXCLUDE REGEX "^(build|\\.|tests/)")

set(db_types Db DbQuery QSqlQuery QSqlDatabase)
set(app_types QApplication QCoreApplication QGuiApplication)
set(modal QDialog QMessageBox QFileDialog QInputDialog QColorDialog QFontDialog QProgressDialog QErrorMessage
    QWizard QPrintDialog QPageSetupDialog QPrintPreviewDialog QMenu)

# Our own modal classes: whatever names a modal class among its bases, followed down every chain.
set(class_lines "")
foreach(f IN LISTS files)
  file(STRINGS "${ROOT}/${f}" found REGEX "^[ \t]*class[ \t]+[A-Za-z_][A-Za-z0-9_]*[^:;]*:[^:]")
  list(APPEND class_lines ${found})
endforeach()
set(grown TRUE)
while(grown)
  set(grown FALSE)
  list(JOIN modal "|" alt)
  foreach(l IN LISTS class_lines)
    if(l MATCHES "class[ \t]+([A-Za-z_][A-Za-z0-9_]*)[^:]*:(.*)$")
      set(name "${CMAKE_MATCH_1}")
      if(NOT name IN_LIST modal AND CMAKE_MATCH_2 MATCHES "(^|[^A-Za-z0-9_])(${alt})([^A-Za-z0-9_]|$)")
        list(APPEND modal "${name}")
        set(grown TRUE)
      endif()
    endif()
  endforeach()
endwhile()

# Sets out to TRUE when content declares name as one of types (directly, through a pointer, a reference or a
# smart pointer, or as auto from new).
function(declared_as content name types out)
  list(JOIN types "|" alt)
  set(${out} FALSE PARENT_SCOPE)
  if(content MATCHES "(^|[^A-Za-z0-9_])(${alt})[ \t]*>?[ \t*&]+${name}[ \t]*[;,)({=[]"
     OR content MATCHES "(^|[^A-Za-z0-9_])${name}[ \t]*=[ \t]*new[ \t]+([A-Za-z_][A-Za-z0-9_]*::)*(${alt})[^A-Za-z0-9_]")
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

set(failures 0)
foreach(f IN LISTS files)
  if(f MATCHES "^platform/BoundedWait\\.(h|cpp)$")
    continue()
  endif()
  file(STRINGS "${ROOT}/${f}" lines REGEX "processEvents|qWait|sendPostedEvents|QEventLoop|exec[ \t]*\\(")
  if(NOT lines)
    continue()
  endif()
  set(allowed ${db_types} ${modal})
  if(f MATCHES "^(app|tools)/[^/]+/main\\.cpp$")
    list(APPEND allowed ${app_types})
  endif()
  # The file and its header or source beside it, without comments, for the receivers' declarations.
  string(REGEX REPLACE "\\.(h|cpp)$" "" stem "${f}")
  set(content "")
  foreach(side IN ITEMS "${stem}.h" "${stem}.cpp")
    if(EXISTS "${ROOT}/${side}")
      file(READ "${ROOT}/${side}" text)
      string(APPEND content "${text}\n")
    endif()
  endforeach()
  string(REGEX REPLACE "//[^\n]*" "" content "${content}")
  get_filename_component(own_class "${f}" NAME_WE)
  foreach(line IN LISTS lines)
    # A comment may name them.
    string(REGEX REPLACE "//.*$" "" code "${line}")
    string(STRIP "${line}" shown)
    if(code MATCHES "processEvents|qWait|sendPostedEvents|QEventLoop")
      message(SEND_ERROR "${f} lets events run outside the bounded wait: ${shown}")
      math(EXPR failures "${failures} + 1")
      continue()
    endif()
    # A name that only ends in exec is another function.
    string(REGEX REPLACE "[A-Za-z0-9_]exec[ \t]*\\(" "_(" code "${code}")
    string(REGEX MATCHALL "([A-Za-z_][A-Za-z0-9_]*[ \t]*)?(\\.|->|::)?[ \t]*exec[ \t]*\\(" calls "${code}")
    foreach(call IN LISTS calls)
      string(REGEX MATCH "^([A-Za-z_][A-Za-z0-9_]*)?[ \t]*(\\.|->|::)?" head "${call}")
      set(receiver "${CMAKE_MATCH_1}")
      set(op "${CMAKE_MATCH_2}")
      set(taken FALSE)
      if(op STREQUAL "")
        if(own_class IN_LIST allowed)
          set(taken TRUE)
        endif()
      elseif(op STREQUAL "::")
        if(receiver IN_LIST allowed)
          set(taken TRUE)
        endif()
      elseif(NOT receiver STREQUAL "")
        declared_as("${content}" "${receiver}" "${allowed}" taken)
      endif()
      if(NOT taken)
        message(SEND_ERROR "${f} lets events run outside the bounded wait (exec on no modal dialog, menu, "
                           "database handle or main's application): ${shown}")
        math(EXPR failures "${failures} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} lines let events run outside platform/BoundedWait")
endif()
