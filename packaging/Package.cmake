# Installation and the Debian package. The installed program folder is
# read-only and shared; bin/zunkera gives every player a folder of their own
# with links to it and the player's own results log.
set(PACKAGE_MAINTAINER "The Zunkera developers <zunkera@users.noreply.github.com>")
set(PROGRAM_INSTALL_DIR lib/zunkera)

install(TARGETS zunkera RUNTIME DESTINATION ${PROGRAM_INSTALL_DIR})
# In a folder of their own: they are the program's, not libraries for others.
install(TARGETS zunkera_sound zunkera_learn LIBRARY DESTINATION ${PROGRAM_INSTALL_DIR}/modules)
install(FILES ${PROGRAM_OUTPUTS} DESTINATION ${PROGRAM_INSTALL_DIR})
# The empty log every player starts from; the build's own log may hold games.
install(FILES ${CMAKE_SOURCE_DIR}/assets/Wmiss.rtf DESTINATION ${PROGRAM_INSTALL_DIR})
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/zunkera.sh DESTINATION bin RENAME zunkera)
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/io.github.zunkera.Zunkera.metainfo.xml DESTINATION share/metainfo)

set(icons 32 ${CMAKE_SOURCE_DIR}/assets/airplane-icon.png 256 ${CMAKE_SOURCE_DIR}/assets/zunkera.png)
foreach(size 48 64 128)
  list(APPEND icons ${size} ${CMAKE_SOURCE_DIR}/packaging/icons/${size}.png)
endforeach()
while(icons)
  list(POP_FRONT icons size file)
  install(FILES ${file} DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME zunkera.png)
endwhile()

# Compressed without timestamps so that the package is reproducible.
set(PACKAGE_DOCS ${CMAKE_BINARY_DIR}/package-docs)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${PACKAGE_DOCS}/changelog @ONLY)
add_custom_command(OUTPUT ${PACKAGE_DOCS}/changelog.gz ${PACKAGE_DOCS}/zunkera.6.gz
  COMMAND gzip -9nc ${PACKAGE_DOCS}/changelog > ${PACKAGE_DOCS}/changelog.gz
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/zunkera.6 > ${PACKAGE_DOCS}/zunkera.6.gz
  DEPENDS ${PACKAGE_DOCS}/changelog ${CMAKE_SOURCE_DIR}/packaging/zunkera.6)
add_custom_target(package_docs ALL DEPENDS ${PACKAGE_DOCS}/changelog.gz ${PACKAGE_DOCS}/zunkera.6.gz)
install(FILES ${PACKAGE_DOCS}/zunkera.6.gz DESTINATION share/man/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${PACKAGE_DOCS}/changelog.gz DESTINATION share/doc/zunkera)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME zunkera)

# Packing takes what the build made and builds nothing more (no test).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zunkera)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/zunkera/zunkera)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so shlibdeps cannot see them: the SQLite driver, the
# platform plugins and the fonts the windows are drawn with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins, fonts-ipafont-gothic, fonts-rocknroll, qt6-translations-l10n")
# Sound needs a PulseAudio-compatible server, answers a Japanese input method.
# Qt reaches IBus through a plugin of libqt6gui6 itself; Fcitx 5 needs its
# Qt 6 front end.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pipewire-pulse | pulseaudio, ibus-mozc | fcitx5-mozc, fcitx5-frontend-qt6")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "learning game for the municipality names of Japan's prefectures
The player chooses a prefecture (any of the 47; Hokkaido in four regions).
A jet flies across its map to a blinking marker and the
player types the name of the municipality under it. Right answers remove the
marker; misses are recorded and can be played again until none is left.
Every finished game is added to the player's own results log.

The user interface is Japanese.")
set(CPACK_ZUNKERA_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/CPackProject.cmake)
include(CPack)
