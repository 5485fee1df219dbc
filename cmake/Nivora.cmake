# Helpers shared by every folder's CMakeLists.txt.

# Our code builds warning-free; warnings stop the build only where we develop (NIVORA_WERROR), never a user's.
function(nivora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(NIVORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# nivora_library(name SOURCES ... PUBLIC ... PRIVATE ...): one static library per folder. What the library's
# own headers include is PUBLIC, so that its dependants compile with it too; what only its sources use is
# PRIVATE: linked, but its headers and definitions reach no dependant (only platform/ sees QtSql).
function(nivora_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "nivora_library(${name}): unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT A_SOURCES)
    # A folder whose code is still to come: a header-less stand-in keeps the dependants linking.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_PUBLIC} ${A_PRIVATE})
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  if(NIVORA_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${NIVORA_UNITY_BATCH})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC} PRIVATE ${A_PRIVATE})
  nivora_warnings(${name})
endfunction()

# The link's test-only ways (uclNvif's constructor with given transports, its direct send) take a key that only
# code compiled with NIVORA_TEST_TARGET can make. A test's or a benchmark's own sources get it, PRIVATE, and
# nothing else does: a library, the link's among them, is compiled once without it for tests and programs alike.
function(nivora_test_target target)
  target_compile_definitions(${target} PRIVATE NIVORA_TEST_TARGET)
endfunction()

# The one bound on a test's run, in seconds; nothing else sets one. On a machine whose other work keeps its load
# at three times its cores the longest tests run about four times as long as alone (about 280 s measured).
set(NIVORA_TEST_TIMEOUT 1200)

# nivora_tests(LIBS ...): every tst_*.cpp of the calling folder becomes one QtTest executable and one CTest test.
function(nivora_tests)
  cmake_parse_arguments(A "" "" "LIBS;ENV" ${ARGN})
  set(tests "")
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(src ${srcs})
    get_filename_component(n ${src} NAME_WE)
    add_executable(${n} ${src})
    target_link_libraries(${n} PRIVATE ${A_LIBS} Qt6::Test)
    target_include_directories(${n} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    nivora_test_target(${n})
    nivora_warnings(${n})
    add_test(NAME ${n} COMMAND ${n})
    set_tests_properties(${n} PROPERTIES TIMEOUT ${NIVORA_TEST_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1;${A_ENV}")
    list(APPEND tests ${n})
  endforeach()
  if(NIVORA_TEST_PCH AND tests)
    # The folder may still give a test libraries or definitions of its own: the tests are grouped when it ends.
    # (A deferred call reads its arguments when it runs: the list is written into it now.)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL nivora_test_pch [[${tests}]])")
  endif()
endfunction()

# The Qt headers take over a third of a test's compile time. Tests of one folder built with the same flags (the
# same libraries, definitions and options; Qt's test definitions name the folder) share one precompiled
# header; a test whose flags are its own compiles without it.
function(nivora_test_pch)
  set(flags LINK_LIBRARIES COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES)
  set(keys "")
  foreach(n IN LISTS ARGN)
    set(key "")
    foreach(p IN LISTS flags)
      get_target_property(v ${n} ${p})
      string(APPEND key "${p}=${v};")
    endforeach()
    string(MD5 key "${key}")
    list(APPEND keys ${key})
    list(APPEND group_${key} ${n})
  endforeach()
  list(REMOVE_DUPLICATES keys)
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(MAKE_C_IDENTIFIER "${folder}" folder)
  set(i 0)
  foreach(key IN LISTS keys)
    list(LENGTH group_${key} count)
    if(count LESS 4)
      continue()
    endif()
    list(GET group_${key} 0 first)
    set(pch nivora_test_pch_${folder}_${i})
    math(EXPR i "${i} + 1")
    add_library(${pch} OBJECT ${PROJECT_SOURCE_DIR}/tests/Precompiled.cpp)
    set_target_properties(${pch} PROPERTIES AUTOMOC OFF)
    foreach(p IN LISTS flags)
      get_target_property(v ${first} ${p})
      if(v)
        set_property(TARGET ${pch} PROPERTY ${p} ${v})
      endif()
    endforeach()
    target_precompile_headers(${pch} PRIVATE ${PROJECT_SOURCE_DIR}/tests/Precompiled.h)
    foreach(n IN LISTS group_${key})
      target_precompile_headers(${n} REUSE_FROM ${pch})
      # Moc's unit is empty here (each test includes its own moc output): loading the header would cost more.
      set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${n}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${n} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endforeach()
  endforeach()
endfunction()

# nivora_bench(name SOURCES ... LIBS ...): a Google Benchmark program, built but not run by the tests.
function(nivora_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
  nivora_test_target(${name})
  nivora_warnings(${name})
endfunction()
