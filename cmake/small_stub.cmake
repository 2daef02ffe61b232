# The stub goes into every installer: it is linked small. lld removes the
# functions nothing calls, with their unwind data (cmake/link_with_lld.sh
# says why GNU ld cannot); std::terminate's handler is replaced in source,
# as lld has no --defsym.
if(NOT WIN32 OR NOT TARGET tolmera-stub)
  return()
endif()
find_program(TOLMERA_LLD ld.lld)
if(NOT TOLMERA_LLD)
  message(FATAL_ERROR "ld.lld not found (it links the stub): scripts/deps.sh build")
endif()
set_target_properties(tolmera-stub PROPERTIES TOLMERA_LINK_WITH_LLD ON)
target_sources(tolmera-stub PRIVATE ${CMAKE_CURRENT_LIST_DIR}/terminate_without_message.cpp)
target_link_options(tolmera-stub PRIVATE -wrapper ${CMAKE_CURRENT_LIST_DIR}/link_with_lld.sh)
set_property(TARGET tolmera-stub APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/link_with_lld.sh)
