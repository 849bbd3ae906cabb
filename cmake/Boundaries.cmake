# Tests that the module boundaries hold in the build itself.
#
# carvex_include_check(<target> <header> VISIBLE|HIDDEN): compiles a one-line file that includes
# <header> with <target>'s include folders; a HIDDEN header must be reported missing, a VISIBLE
# one must compile (so a hidden header is missing for the boundary, not for a broken probe).
function(carvex_include_check target header expect)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
    message(FATAL_ERROR "include check of ${target}: ${header} does not exist")
  endif()
  string(MAKE_C_IDENTIFIER "${target}_${header}" stem)
  set(probe ${CMAKE_BINARY_DIR}/include_checks/${stem}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n")
  string(TOLOWER "${expect}" verb)
  set(test ${target}.Boundary.${verb}.${header})
  add_test(NAME ${test}
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
            "-I$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,;-I>" ${probe}
    COMMAND_EXPAND_LISTS)
  if(expect STREQUAL "HIDDEN")
    # The compiler's own words, so its messages must not be translated.
    set_tests_properties(${test} PROPERTIES PASS_REGULAR_EXPRESSION "${header}: No such file or directory"
                         ENVIRONMENT "LC_ALL=C;LANG=C")
  endif()
endfunction()

# The dependency direction: lower modules never see higher ones.
carvex_include_check(common engine/core/box.hpp HIDDEN)
carvex_include_check(common platform/host/host_api.hpp HIDDEN)
carvex_include_check(engine_core common/checked_format.hpp VISIBLE)
carvex_include_check(engine_core engine/core/box.hpp VISIBLE)
carvex_include_check(engine_core frame/operation.hpp HIDDEN)
carvex_include_check(engine_core engine/finish/tool.hpp HIDDEN)
carvex_include_check(engine_core platform/host/host_api.hpp HIDDEN)
carvex_include_check(pocket engine/finish/tool.hpp HIDDEN)
carvex_include_check(engine_finish pocket/pkt_front_end.hpp VISIBLE)
carvex_include_check(engine_finish engine/rough/rough_method_var.hpp HIDDEN)
carvex_include_check(engine_rough engine/finish/tool.hpp VISIBLE)
carvex_include_check(engine_rough platform/host/host_api.hpp HIDDEN)
carvex_include_check(frame engine/rough/parameter_by_number.hpp VISIBLE)
carvex_include_check(frame postproc/post_library.hpp HIDDEN)
carvex_include_check(frame_common frame/common/new_msg.hpp VISIBLE)
carvex_include_check(frame_common platform/host/list.hpp HIDDEN)
carvex_include_check(frame_common engine/core/engine_parameters.hpp HIDDEN)
carvex_include_check(platform_host platform/host/list.hpp VISIBLE)
carvex_include_check(platform_host frame/common/new_msg.hpp HIDDEN)
carvex_include_check(postproc frame/common/new_msg.hpp VISIBLE)
carvex_include_check(postproc platform/host/list.hpp VISIBLE)
carvex_include_check(postproc engine/core/engine_parameters.hpp HIDDEN)
carvex_include_check(postproc frame/frame_messages.hpp HIDDEN)
carvex_include_check(transmit platform/serial/serial_driver.hpp VISIBLE)
carvex_include_check(transmit platform/host/host_api.hpp HIDDEN)
carvex_include_check(transmit postproc/nc_file.hpp HIDDEN)

# PPCARVX carries none of the engine's code; Carvex, which does, shows that the check sees it.
set(engine_archives $<TARGET_FILE:engine_core> $<TARGET_FILE:engine_finish> $<TARGET_FILE:engine_rough>
                    $<TARGET_FILE:pocket>)
add_test(NAME PPCARVX.Boundary.no_engine_symbols
  COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:PPCARVX>
          "-DARCHIVES=${engine_archives}" -P ${PROJECT_SOURCE_DIR}/cmake/check_no_shared_symbols.cmake)
add_test(NAME Carvex.Boundary.engine_symbols_seen
  COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:Carvex>
          "-DARCHIVES=${engine_archives}" -P ${PROJECT_SOURCE_DIR}/cmake/check_no_shared_symbols.cmake)
set_tests_properties(Carvex.Boundary.engine_symbols_seen PROPERTIES WILL_FAIL TRUE)
