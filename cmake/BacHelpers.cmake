# Helpers shared by every folder. A folder adds its targets through these so that one build
# tree per mode (see BAC_MODE) builds just what that mode needs.

# Adds every direct subfolder of DIR that has a CMakeLists.txt.
function(bac_add_subdirs dir)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# bac_test(NAME name SOURCES ... LIBS ... [TSAN] [LABELS ...])
# A GoogleTest executable registered with ctest. In the tsan build only tests marked TSAN exist.
function(bac_test)
  cmake_parse_arguments(T "TSAN" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(BAC_MODE STREQUAL "tsan" AND NOT T_TSAN)
    return()
  endif()
  if(NOT (BAC_MODE STREQUAL "test" OR BAC_MODE STREQUAL "tsan"))
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Shared test helpers are included as "support/<name>.h".
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}"
                       ENVIRONMENT "BAC_SOURCE_DIR=${CMAKE_SOURCE_DIR};BAC_BINARY_DIR=${CMAKE_BINARY_DIR}")
  add_dependencies(bac_check ${T_NAME})
endfunction()

# bac_fuzz(NAME name SOURCES ... LIBS ... [CORPUS dir])
# A libFuzzer target (fuzz build only), run for BAC_FUZZ_RUNS inputs by ctest.
function(bac_fuzz)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT BAC_MODE STREQUAL "fuzz")
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_include_directories(${F_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  set(args -runs=${BAC_FUZZ_RUNS} -max_len=4096 -seed=1)
  if(F_CORPUS)
    list(APPEND args ${F_CORPUS})
  endif()
  add_test(NAME ${F_NAME} COMMAND ${F_NAME} ${args})
  set_tests_properties(${F_NAME} PROPERTIES TIMEOUT 600 LABELS fuzz)
  add_dependencies(bac_check ${F_NAME})
endfunction()

# bac_bench(NAME name SOURCES ... LIBS ... [COUNT_ALLOCATIONS]): a Google Benchmark program
# (release build only). COUNT_ALLOCATIONS links the operator new that counts every allocation
# (bench/support/AllocationCounter.h).
function(bac_bench)
  cmake_parse_arguments(B "COUNT_ALLOCATIONS" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT BAC_MODE STREQUAL "release")
    return()
  endif()
  if(B_COUNT_ALLOCATIONS)
    set(counter ${CMAKE_SOURCE_DIR}/bench/support/AllocationCounter.cpp)
    set_source_files_properties(${counter} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    list(APPEND B_SOURCES ${counter})
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_include_directories(${B_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/bench ${CMAKE_SOURCE_DIR}/tests)
endfunction()

# True when libraries and programs (not only tests) belong to this build tree.
function(bac_builds_programs out)
  if(BAC_MODE STREQUAL "test" OR BAC_MODE STREQUAL "release")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()
