# Installing and packaging. The native build and the Windows build install
# into one prefix:
#   bin/                  tolmera-pack, tolmera-unzip (.exe from the Windows build)
#   share/tolmera/        tolmera-stub.exe, where tolmera-pack looks for it
#   share/man/man1/       the tools' manual pages (native build)
#   cmake --install build/native --prefix P && cmake --install build/windows --prefix P
# CPack makes a Debian package of the native build; it carries the stub of
# the Windows build when that was built first (TOLMERA_STUB_EXE).
include(GNUInstallDirs)

install(TARGETS tolmera-pack tolmera-unzip RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET tolmera-stub)
  install(TARGETS tolmera-stub RUNTIME DESTINATION ${CMAKE_INSTALL_DATADIR}/tolmera)
endif()

if(NOT CMAKE_CROSSCOMPILING)
  set(TOLMERA_STUB_EXE "${CMAKE_SOURCE_DIR}/build/windows/wizard/win32/tolmera-stub.exe"
      CACHE FILEPATH "The Windows build's stub, installed beside the native tools when it exists")
  install(FILES ${TOLMERA_STUB_EXE} DESTINATION ${CMAKE_INSTALL_DATADIR}/tolmera OPTIONAL)

  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(pages)
  foreach(tool tolmera-pack tolmera-unzip)
    set(page ${CMAKE_BINARY_DIR}/man/${tool}.1)
    add_custom_command(
      OUTPUT ${page}
      COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/make_man.py $<TARGET_FILE:${tool}> ${page}
      DEPENDS ${tool} ${CMAKE_SOURCE_DIR}/cmake/make_man.py
      COMMENT "Manual page of ${tool}"
      VERBATIM)
    list(APPEND pages ${page})
  endforeach()
  add_custom_target(tolmera_man_pages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME tolmera)
  set(CPACK_PACKAGE_VENDOR "Tolmera")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Self-extracting installers for Windows: builder and extractor")
  set(CPACK_PACKAGE_CONTACT "Tolmera developers <tolmera@localhost>")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
endif()
