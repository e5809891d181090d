# Helpers that keep every deliverable's CMake file short and alike.
#
# kiv_deliverable_sources(<var> <folder> [EXCLUDE_SUBDIRS ...])
#   Collects the .cpp/.c files of a deliverable's folder, without its Tests,
#   Benchmarks and Fuzz folders and without the named sub-folders.
# kiv_add_tests(<deliverable> [LIBS ...])
#   One GoogleTest executable "<deliverable>.Tests" from Tests/*.cpp; test-only
#   targets go in Tests/CMakeLists.txt (KIV_TEST_EXE names the executable there).
#   Test suites named *SystemTest, *SlowTest
#   and *NetnsTest get the labels system, slow and netns; all others unit.
# kiv_add_benchmarks(<deliverable> [LIBS ...])
#   One Google Benchmark executable "<deliverable>.Benchmarks" (Release only).
# kiv_add_fuzz_targets(<deliverable> [LIBS ...])
#   Every Fuzz/<Name>.cpp is a libFuzzer target when KIV_FUZZ is on, and always
#   a CTest test "<deliverable>.Fuzz.<Name>.Seeds" that runs the seed corpus
#   Fuzz/corpus/<Name>.

set(KIV_WARNINGS -Wall -Wextra)

function(kiv_deliverable_sources var folder)
  cmake_parse_arguments(ARG "" "" "EXCLUDE_SUBDIRS" ${ARGN})
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS
    ${folder}/*.cpp ${folder}/*.c)
  set(_out)
  foreach(f IN LISTS _all)
    file(RELATIVE_PATH rel ${folder} ${f})
    if(rel MATCHES "(^|/)(Tests|Benchmarks|Fuzz)/")
      continue()
    endif()
    set(_skip OFF)
    foreach(sub IN LISTS ARG_EXCLUDE_SUBDIRS)
      if(rel MATCHES "^${sub}/")
        set(_skip ON)
      endif()
    endforeach()
    if(NOT _skip)
      list(APPEND _out ${f})
    endif()
  endforeach()
  set(${var} ${_out} PARENT_SCOPE)
endfunction()

function(kiv_target_defaults target)
  target_compile_options(${target} PRIVATE ${KIV_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

function(_kiv_discover exe)
  gtest_discover_tests(${exe}
    TEST_FILTER "-*SystemTest.*:*SlowTest.*:*NetnsTest.*"
    TEST_LIST ${exe}_unit
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS unit TIMEOUT 300)
  foreach(kind IN ITEMS System Slow Netns)
    string(TOLOWER ${kind} label)
    gtest_discover_tests(${exe}
      TEST_FILTER "*${kind}Test.*"
      TEST_LIST ${exe}_${label}
      DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      PROPERTIES LABELS ${label} TIMEOUT 600)
  endforeach()
endfunction()

function(kiv_add_tests deliverable)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/Tests)
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _src)
    return()
  endif()
  set(exe ${deliverable}.Tests)
  add_executable(${exe} ${_src})
  kiv_target_defaults(${exe})
  if(EXISTS ${dir}/Main.cpp)
    target_link_libraries(${exe} PRIVATE GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${exe} PRIVATE GTest::gtest_main GTest::gmock)
  endif()
  target_link_libraries(${exe} PRIVATE ${deliverable} ${ARG_LIBS} Threads::Threads ${CMAKE_DL_LIBS})
  # Template statics that a program instantiates (Singleton<T>::pInstance) are
  # shared with libraries loaded later only when the program exports them.
  set_target_properties(${exe} PROPERTIES ENABLE_EXPORTS ON)
  # Test-only libraries and programs (fixture components, probes, servers) are
  # declared in Tests/CMakeLists.txt; it sees the test executable as KIV_TEST_EXE.
  if(EXISTS ${dir}/CMakeLists.txt)
    set(KIV_TEST_EXE ${exe})
    add_subdirectory(${dir})
  endif()
  _kiv_discover(${exe})
endfunction()

function(kiv_add_benchmarks deliverable)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  if(NOT KIV_BENCHMARKS)
    return()
  endif()
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/Benchmarks)
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _src)
    return()
  endif()
  set(exe ${deliverable}.Benchmarks)
  add_executable(${exe} ${_src})
  kiv_target_defaults(${exe})
  target_link_libraries(${exe} PRIVATE ${deliverable} ${ARG_LIBS} benchmark::benchmark Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY KIV_BENCHMARK_TARGETS ${exe})
endfunction()

function(kiv_add_fuzz_targets deliverable)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/Fuzz)
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(f IN LISTS _src)
    get_filename_component(name ${f} NAME_WE)
    set(seeds ${deliverable}.Fuzz.${name}.Seeds)
    add_executable(${seeds} ${f} ${PROJECT_SOURCE_DIR}/cmake/FuzzSeedDriver.cpp)
    kiv_target_defaults(${seeds})
    target_link_libraries(${seeds} PRIVATE ${deliverable} ${ARG_LIBS})
    add_test(NAME ${seeds} COMMAND ${seeds} ${dir}/corpus/${name})
    set_tests_properties(${seeds} PROPERTIES LABELS unit TIMEOUT 300
      ENVIRONMENT "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${PROJECT_SOURCE_DIR}/cmake/ubsan.supp")
    if(KIV_FUZZ)
      set(fz ${deliverable}.Fuzz.${name})
      add_executable(${fz} ${f})
      kiv_target_defaults(${fz})
      target_compile_options(${fz} PRIVATE -fsanitize=fuzzer)
      target_link_options(${fz} PRIVATE -fsanitize=fuzzer)
      target_link_libraries(${fz} PRIVATE ${deliverable} ${ARG_LIBS})
      add_dependencies(kiv-fuzz ${fz})
      # scripts/fuzz finds each target's seeds by its full name: two deliverables
      # may have targets of the same short name.
      file(WRITE ${CMAKE_BINARY_DIR}/fuzz-seeds/${fz} "${dir}/corpus/${name}")
    endif()
  endforeach()
endfunction()
