# carvex_stage_headers(<target>)
#
# Makes the headers of the current folder reachable to <target> and to what links it, and to
# nothing else: <build>/staged/<target>/<folder> links to the folder, and only that staging
# folder is an include folder, so "engine/core/x.hpp" names a header as it does in the source
# tree while a module that does not declare engine_core cannot include it.
function(carvex_stage_headers target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(stage ${CMAKE_BINARY_DIR}/staged/${target})
  get_filename_component(parent ${stage}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${stage}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${stage})
endfunction()

# carvex_module(<name> [DEPS <targets>...] [TEST_DEPS <targets>...])
#
# Builds the static library <name> from the *.cpp files of the current folder (files under
# tests/, bench/ and fuzz/ excluded), the test-support library <name>_test_support from
# tests/support/*.cpp, and one test program from tests/*.cpp whose cases register with CTest
# under "<name>." so that `ctest -R <name>` runs the module. The library sees the headers of its
# own folder and of the modules in DEPS (and what they declare), nothing more. Benchmarks in
# bench/*.cpp and fuzz targets in fuzz/*.cpp become one program each when their libraries are
# present; a fuzz target's seed corpus fuzz/corpus/<stem> is replayed as the test
# "<name>.FuzzReplay.<stem>". With CARVEX_FUZZ the fuzz targets are built for libFuzzer instead
# (fuzz_<stem>).
function(carvex_module name)
  cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB lib_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT lib_sources)
    # A module whose code has not landed yet is still a real (empty) archive, so deliverables
    # can link it whole.
    set(lib_sources ${PROJECT_SOURCE_DIR}/cmake/empty_module.cpp)
  endif()
  add_library(${name} STATIC ${lib_sources})
  carvex_stage_headers(${name})
  target_link_libraries(${name} PUBLIC ${M_DEPS})

  file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
  if(support_sources)
    add_library(${name}_test_support STATIC ${support_sources})
    target_link_libraries(${name}_test_support PUBLIC ${name} ${M_TEST_DEPS} GTest::gtest GTest::gmock)
  endif()

  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(test_sources)
    add_executable(${name}_tests ${test_sources})
    target_sources(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR}/cmake/test_main.cpp)
    target_link_libraries(${name}_tests PRIVATE ${name} ${M_TEST_DEPS} GTest::gtest GTest::gmock Threads::Threads)
    if(TARGET ${name}_test_support)
      target_link_libraries(${name}_tests PRIVATE ${name}_test_support)
    endif()
    target_compile_definitions(${name}_tests PRIVATE
      CARVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" CARVEX_BINARY_DIR="${CMAKE_BINARY_DIR}")
    gtest_discover_tests(${name}_tests TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()

  file(GLOB bench_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  if(bench_sources AND benchmark_FOUND)
    foreach(src ${bench_sources})
      get_filename_component(stem ${src} NAME_WE)
      add_executable(${name}_bench_${stem} ${src})
      target_link_libraries(${name}_bench_${stem} PRIVATE ${name} ${M_TEST_DEPS} benchmark::benchmark)
    endforeach()
  endif()

  file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*.cpp)
  foreach(src ${fuzz_sources})
    get_filename_component(stem ${src} NAME_WE)
    if(CARVEX_FUZZ)
      # libFuzzer drives the target; it is named by its stem alone so that scripts/run-fuzz finds
      # it whatever module it belongs to.
      add_executable(fuzz_${stem} ${src})
      target_link_libraries(fuzz_${stem} PRIVATE ${name} ${M_TEST_DEPS})
      target_link_options(fuzz_${stem} PRIVATE -fsanitize=fuzzer)
    else()
      # Each fuzz target defines LLVMFuzzerTestOneInput; cmake/fuzz_replay_main.cpp replays files
      # through it, so the targets build and run with g++ too, and the seed corpus is a test.
      add_executable(${name}_fuzz_${stem} ${src} ${PROJECT_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
      target_link_libraries(${name}_fuzz_${stem} PRIVATE ${name} ${M_TEST_DEPS})
      set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${stem})
      if(IS_DIRECTORY ${corpus})
        add_test(NAME ${name}.FuzzReplay.${stem} COMMAND ${name}_fuzz_${stem} ${corpus})
      endif()
    endif()
  endforeach()
endfunction()
