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

# nivora_tests(LIBS ...): every tst_*.cpp of the calling folder becomes one QtTest executable and one CTest test.
function(nivora_tests)
  cmake_parse_arguments(A "" "" "LIBS;ENV" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(src ${srcs})
    get_filename_component(n ${src} NAME_WE)
    add_executable(${n} ${src})
    target_link_libraries(${n} PRIVATE ${A_LIBS} Qt6::Test)
    target_include_directories(${n} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    nivora_warnings(${n})
    add_test(NAME ${n} COMMAND ${n})
    set_tests_properties(${n} PROPERTIES TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1;${A_ENV}")
  endforeach()
endfunction()

# nivora_bench(name SOURCES ... LIBS ...): a Google Benchmark program, built but not run by the tests.
function(nivora_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
  nivora_warnings(${name})
endfunction()
