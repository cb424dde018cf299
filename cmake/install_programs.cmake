# The programs, their man pages (compressed, as man and the Debian policy
# want them) and their bash completion.
set(programs "")
foreach(program vopack tarvolen-update)
  if(TARGET ${program})
    list(APPEND programs ${program})
  endif()
endforeach()
if(NOT programs)
  return()
endif()
install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Man pages and bash completion serve Linux users; a Windows package carries
# the programs alone.
if(WIN32)
  return()
endif()

find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_pages "")
foreach(program IN LISTS programs)
  set(page ${PROJECT_SOURCE_DIR}/man/${program}.1)
  set(packed ${PROJECT_BINARY_DIR}/dist/man/${program}.1.gz)
  # -n: no name or time in the gzip header, so the page is the same in every build.
  add_custom_command(OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/dist/man
    COMMAND ${GZIP_PROGRAM} -9nc ${page} > ${packed}
    DEPENDS ${page} VERBATIM)
  list(APPEND man_pages ${packed})
endforeach()
add_custom_target(vorlane_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# bash-completion loads completions/<command> the first time it is needed.
foreach(program IN LISTS programs)
  install(FILES ${PROJECT_SOURCE_DIR}/completion/${program}.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()
