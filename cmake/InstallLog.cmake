# Runs at install time, when the final prefix is known.
set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/zunkera")

# An installed results log belongs to the player: lay out an empty one only
# where none exists yet.
if(NOT EXISTS "${folder}/Wmiss.rtf")
  file(COPY_FILE "${CMAKE_CURRENT_LIST_DIR}/../assets/Wmiss.rtf" "${folder}/Wmiss.rtf")
  message(STATUS "Installing: ${folder}/Wmiss.rtf")
endif()

# The program works in its working directory, so the launcher starts it there.
set(PROGRAM_FOLDER "${CMAKE_INSTALL_PREFIX}/share/zunkera")
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/zunkera.desktop")
configure_file("${CMAKE_CURRENT_LIST_DIR}/../assets/zunkera.desktop.in" "${entry}" @ONLY)
message(STATUS "Installing: ${entry}")
