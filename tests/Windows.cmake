# The suite on Windows (run under wine on Linux): the unit tests, less those
# that need what only Linux has: other accounts (setpriv), the Linux launcher,
# hard links and the superuser, extended attributes, LibreOffice on the host.
set(LINUX_ONLY tst_launcher tst_pendinglog tst_rtfbox tst_rtflibreoffice tst_sharedlog)
file(GLOB_RECURSE TEST_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/unit/tst_*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/windows/tst_*.cpp)
foreach(src ${TEST_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  if(NOT name IN_LIST LINUX_ONLY)
    zunkera_add_qtest(${src})
  endif()
endforeach()
