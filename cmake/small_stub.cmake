# The stub goes into every installer: it is linked small, by lld against the
# win32 thread model's runtime (cmake/link_with_lld.sh says why); the
# quiet std::terminate handler is defined in source, as lld has no --defsym,
# and so are the throwers of message-only exceptions (stub_runtime_errors.cpp).
if(NOT WIN32 OR NOT TARGET tolmera-stub)
  return()
endif()
find_program(TOLMERA_LLD ld.lld)
if(NOT TOLMERA_LLD)
  message(FATAL_ERROR "ld.lld not found (it links the stub): scripts/deps.sh build")
endif()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.a OUTPUT_VARIABLE runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE "-posix/" "-win32/" runtime "${runtime}")
if(NOT EXISTS "${runtime}")
  message(FATAL_ERROR "The win32 thread model's runtime (${runtime}) links the stub: scripts/deps.sh build")
endif()
set_target_properties(tolmera-stub PROPERTIES TOLMERA_LINK_WITH_LLD ON)
target_sources(tolmera-stub PRIVATE ${CMAKE_CURRENT_LIST_DIR}/terminate_without_message.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/stub_runtime_errors.cpp)
target_link_options(tolmera-stub PRIVATE -wrapper ${CMAKE_CURRENT_LIST_DIR}/link_with_lld.sh)
set_property(TARGET tolmera-stub APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/link_with_lld.sh)

# Every installer carries the stub: a release stub that grows past 400 KiB
# fails the Windows test stage.
if(TOLMERA_TESTS AND CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  add_test(NAME tolmera_stub_size
           COMMAND ${CMAKE_COMMAND} -DSTUB=$<TARGET_FILE:tolmera-stub> -DLIMIT=409600
                   -P ${CMAKE_CURRENT_LIST_DIR}/check_stub_size.cmake)
endif()
