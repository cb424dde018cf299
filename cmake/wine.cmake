# Running the Windows programs of a cross build under Wine: tests, fuzz seed
# replays and build steps start them through ${CMAKE_BINARY_DIR}/wine-run,
# which uses a Wine prefix of the build tree's own (never ~/.wine). The prefix
# is made once, here, so parallel tests never race to create it; no Mono or
# Gecko installer is offered while it is made.
set(VORLANE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(wine_environment WINEPREFIX=${VORLANE_WINE_PREFIX} WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")
if(NOT EXISTS ${VORLANE_WINE_PREFIX}/system.reg)
  find_program(VORLANE_WINEBOOT wineboot REQUIRED)
  message(STATUS "Creating the Wine prefix ${VORLANE_WINE_PREFIX}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${wine_environment} ${VORLANE_WINEBOOT} -i
                  RESULT_VARIABLE wineboot_result)
  if(NOT wineboot_result EQUAL 0 OR NOT EXISTS ${VORLANE_WINE_PREFIX}/system.reg)
    message(FATAL_ERROR "wineboot could not create ${VORLANE_WINE_PREFIX}")
  endif()
endif()
# Japanese faces: Wine has none of its own, and its default dialog font has
# no Japanese glyphs. The faces the installer's window asks for are mapped
# to IPA P Gothic (fonts-ipafont-gothic), which the window then draws with.
file(READ ${VORLANE_WINE_PREFIX}/system.reg wine_system_registry)
if(NOT wine_system_registry MATCHES "\"MS UI Gothic\"=\"IPAPGothic\"")
  find_program(VORLANE_WINESERVER wineserver REQUIRED)
  set(substitutes "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes")
  foreach(face "ＭＳ Ｐゴシック" "MS UI Gothic")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${wine_environment} LC_ALL=C.UTF-8
                            ${VORLANE_WINE} reg add ${substitutes} /v ${face} /t REG_SZ /d IPAPGothic /f
                    OUTPUT_QUIET ERROR_QUIET)
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${wine_environment} ${VORLANE_WINESERVER} -w)
endif()
string(JOIN " " wine_exports ${wine_environment})
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wine-run CONTENT "#!/bin/sh
export ${wine_exports}
exec \"${VORLANE_WINE}\" \"$@\"
")
file(CHMOD ${CMAKE_BINARY_DIR}/wine-run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
