# The Windows program folder holds what the program needs besides itself:
# the Qt libraries and plugins it loads, the compiler's runtime, Qt's Japanese
# texts, and the fonts for systems without a Japanese one (wine). Copied only
# when changed, so that a build with nothing new does nothing.
set(ZUNKERA_FONTS /usr/share/fonts CACHE PATH "The build machine's fonts")
set(ZUNKERA_QT_TRANSLATIONS /usr/share/qt6/translations CACHE PATH "The build machine's Qt translations")
set(WINDOWS_QT_LIBRARIES Core Gui Widgets Sql Network Multimedia Concurrent)
set(WINDOWS_QT_PLUGINS
  platforms/qwindows styles/qwindowsvistastyle sqldrivers/qsqlite
  imageformats/qjpeg imageformats/qico multimedia/windowsmediaplugin)
set(WINDOWS_RUNTIME_FILES)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(found ${found} REALPATH)
  list(APPEND WINDOWS_RUNTIME_FILES ${found}=.)
endforeach()
foreach(name ${WINDOWS_QT_LIBRARIES})
  list(APPEND WINDOWS_RUNTIME_FILES ${QT6_INSTALL_PREFIX}/bin/Qt6${name}.dll=.)
endforeach()
foreach(plugin ${WINDOWS_QT_PLUGINS})
  get_filename_component(folder ${plugin} DIRECTORY)
  list(APPEND WINDOWS_RUNTIME_FILES ${QT6_INSTALL_PREFIX}/plugins/${plugin}.dll=${folder})
endforeach()
# Qt finds its translations beside the program when no qt.conf says otherwise.
foreach(qm qtbase_ja.qm qtmultimedia_ja.qm)
  list(APPEND WINDOWS_RUNTIME_FILES ${ZUNKERA_QT_TRANSLATIONS}/${qm}=translations)
endforeach()
# Both licences allow the fonts to be passed on with their licence texts.
list(APPEND WINDOWS_RUNTIME_FILES
  ${ZUNKERA_FONTS}/opentype/ipafont-gothic/ipagp.ttf=fonts
  /usr/share/doc/fonts-ipafont-gothic/copyright=fonts/ipagp-copyright.txt
  ${ZUNKERA_FONTS}/truetype/rocknroll/RocknRollOne-Regular.ttf=fonts
  /usr/share/doc/fonts-rocknroll/copyright=fonts/RocknRollOne-copyright.txt)

set(WINDOWS_RUNTIME_OUTPUTS)
foreach(pair ${WINDOWS_RUNTIME_FILES})
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 from)
  list(GET pair 1 to)
  if(to MATCHES "\\.txt$")
    set(output ${PROGRAM_DIR}/${to})
  else()
    get_filename_component(name ${from} NAME)
    set(output ${PROGRAM_DIR}/${to}/${name})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${from} ${output}
    DEPENDS ${from})
  list(APPEND WINDOWS_RUNTIME_OUTPUTS ${output})
endforeach()
add_custom_target(windows_runtime ALL DEPENDS ${WINDOWS_RUNTIME_OUTPUTS})
add_dependencies(zunkera windows_runtime)
