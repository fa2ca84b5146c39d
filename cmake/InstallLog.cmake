# An installed results log belongs to the player: lay out an empty one only
# where none exists yet.
set(dst "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/zunkera/Wmiss.rtf")
if(NOT EXISTS "${dst}")
  file(COPY_FILE "${CMAKE_CURRENT_LIST_DIR}/../assets/Wmiss.rtf" "${dst}")
endif()
