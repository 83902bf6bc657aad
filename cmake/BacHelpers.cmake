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

# The shared test helpers, included as "support/<name>.h", and the two folders that
# support/SourcePath.h finds files and programs in.
function(bac_test_support target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE BAC_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                               BAC_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()

# bac_test(NAME name SOURCES ... LIBS ... [TSAN] [LABELS ...])
# A GoogleTest executable registered with ctest. In the tsan build only tests marked TSAN exist.
function(bac_test)
  cmake_parse_arguments(T "TSAN" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(BAC_MODE STREQUAL "tsan" AND NOT T_TSAN)
    return()
  endif()
  if(NOT BAC_MODE MATCHES "^(test|tsan|dev)$")
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  bac_test_support(${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
  add_dependencies(bac_check ${T_NAME})
endfunction()

# bac_test_rerun(TEST test NAME name ENVIRONMENT VAR=value ...)
# Registers an existing bac_test once more under another name, with the given environment (not
# in the tsan build: a rerun there would check nothing the first run did not).
function(bac_test_rerun)
  cmake_parse_arguments(R "" "TEST;NAME" "ENVIRONMENT" ${ARGN})
  if(NOT TARGET ${R_TEST} OR BAC_MODE STREQUAL "tsan")
    return()
  endif()
  add_test(NAME ${R_NAME} COMMAND ${R_TEST} --gtest_brief=1)
  set_tests_properties(${R_NAME} PROPERTIES TIMEOUT 600 ENVIRONMENT "${R_ENVIRONMENT}")
endfunction()

# bac_fuzz(NAME name SOURCES ... LIBS ... [CORPUS dir] [RUNS n] [SHARDS k])
# A libFuzzer target (fuzz build only), run for BAC_FUZZ_RUNS inputs by ctest (RUNS: fewer, for
# a target whose every input drives a whole scene through many frames). SHARDS splits those runs
# into k tests with seeds 1 to k that ctest runs side by side: the same number of inputs for a
# target whose every input is slow, in a fraction of the time on a machine with cores to spare.
# The dev build compiles its files without linking, so that an editor has their flags.
function(bac_fuzz)
  cmake_parse_arguments(F "" "NAME;CORPUS;RUNS;SHARDS" "SOURCES;LIBS" ${ARGN})
  if(BAC_MODE STREQUAL "dev")
    bac_fuzz_objects(${F_NAME} "${F_SOURCES}" "${F_LIBS}")
    return()
  endif()
  if(NOT BAC_MODE STREQUAL "fuzz")
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  bac_test_support(${F_NAME})
  set(runs ${BAC_FUZZ_RUNS})
  if(F_RUNS AND F_RUNS LESS runs)
    set(runs ${F_RUNS})
  endif()
  set(shards 1)
  if(F_SHARDS)
    set(shards ${F_SHARDS})
  endif()
  math(EXPR shard_runs "(${runs} + ${shards} - 1) / ${shards}")
  set(corpus)
  if(F_CORPUS)
    # What the run finds goes into the first directory, in the build tree; the seeds stay as
    # they are in the source tree.
    set(found ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}_corpus)
    file(MAKE_DIRECTORY ${found})
    set(corpus ${found} ${CMAKE_CURRENT_SOURCE_DIR}/${F_CORPUS})
  endif()
  foreach(seed RANGE 1 ${shards})
    set(test_name ${F_NAME})
    if(shards GREATER 1)
      set(test_name ${F_NAME}_${seed})
    endif()
    add_test(NAME ${test_name} COMMAND ${F_NAME} -runs=${shard_runs} -max_len=4096 -seed=${seed}
                                       ${corpus})
    set_tests_properties(${test_name} PROPERTIES TIMEOUT 600 LABELS fuzz)
  endforeach()
  add_dependencies(bac_check ${F_NAME})
endfunction()

# The fuzz targets' files compiled by g++: the one header they take from clang is reached
# through a folder of its own, so that none of clang's other headers shadows g++'s.
function(bac_fuzz_objects name sources libs)
  set(dir ${CMAKE_BINARY_DIR}/fuzz-include)
  if(NOT EXISTS ${dir}/fuzzer)
    file(GLOB provider /usr/lib/llvm-*/lib/clang/*/include/fuzzer/FuzzedDataProvider.h)
    if(NOT provider)
      message(STATUS "no FuzzedDataProvider.h (clang): the fuzz targets are left out")
      return()
    endif()
    list(GET provider -1 provider)
    get_filename_component(from ${provider} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${from} ${dir}/fuzzer SYMBOLIC)
  endif()
  add_library(${name} OBJECT ${sources})
  target_link_libraries(${name} PRIVATE ${libs})
  bac_test_support(${name})
  target_include_directories(${name} SYSTEM PRIVATE ${dir})
endfunction()

# bac_bench(NAME name SOURCES ... LIBS ... [COUNT_ALLOCATIONS]): a Google Benchmark program
# (release build only). COUNT_ALLOCATIONS links the operator new that counts every allocation
# (bench/support/AllocationCounter.h).
function(bac_bench)
  cmake_parse_arguments(B "COUNT_ALLOCATIONS" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT BAC_MODE MATCHES "^(release|dev)$")
    return()
  endif()
  if(B_COUNT_ALLOCATIONS)
    set(counter ${CMAKE_SOURCE_DIR}/bench/support/AllocationCounter.cpp)
    set_source_files_properties(${counter} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    list(APPEND B_SOURCES ${counter})
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_include_directories(${B_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
  bac_test_support(${B_NAME})
endfunction()

# True when libraries and programs (not only tests) belong to this build tree.
# The server, its tables and the load generator: the programs, and in the tsan build too, where
# the tests run the server's event loop on several threads.
function(bac_builds_server out)
  if(BAC_MODE MATCHES "^(test|release|dev|tsan)$")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(bac_builds_programs out)
  if(BAC_MODE MATCHES "^(test|release|dev)$")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()
