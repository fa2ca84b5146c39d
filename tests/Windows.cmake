# The suite on Windows (run under wine on Linux): the unit tests and the
# Windows ones, less those that need what only Linux has: other accounts
# (setpriv: tst_pendinglog, tst_sharedlog), the Linux launcher, hard links and
# the superuser (tst_rtfbox), LibreOffice on the host (tst_rtflibreoffice),
# ldd and Qt Charts (tst_modules), pdftotext on the host (tst_printpages).
# Every process start under wine takes a good part of a second: fewer kills
# in the middle of a save than on Linux, so that each test ends in minutes.
set(TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen" "LC_ALL=C.UTF-8" "QT_LOGGING_RULES=qt.multimedia*=false"
    "ZUNKERA_LOG_KILLS=40" "ZUNKERA_MEMORY_KILLS=20")
set(NOT_ON_WINDOWS tst_launcher tst_pendinglog tst_rtfbox tst_rtflibreoffice tst_sharedlog tst_modules
    tst_printpages)
file(GLOB_RECURSE TEST_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/unit/tst_*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/windows/tst_*.cpp)
foreach(src ${TEST_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  if(NOT name IN_LIST NOT_ON_WINDOWS)
    zunkera_add_qtest(${src})
  endif()
endforeach()
