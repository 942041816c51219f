# Install layout and the files that sit beside the program.
#
# The program looks for its guide in "Resources/" beside its executable, so
# the executable and the guide live together in a folder of their own
# (lib/korvan); bin/korvan is a link to it. The build folder gets the same
# "Resources/" beside the executables, so the guide is found there too.
include(GNUInstallDirs)

set(KORVAN_GUIDE "${CMAKE_CURRENT_SOURCE_DIR}/resources/Thiele-Small Report (interactive).html")
set(KORVAN_PROGRAM_DIR "${CMAKE_INSTALL_LIBDIR}/korvan")

set(KORVAN_BUILD_GUIDE "${CMAKE_CURRENT_BINARY_DIR}/Resources/Thiele-Small Report (interactive).html")
add_custom_command(OUTPUT "${KORVAN_BUILD_GUIDE}"
  COMMAND ${CMAKE_COMMAND} -E copy "${KORVAN_GUIDE}" "${KORVAN_BUILD_GUIDE}"
  DEPENDS "${KORVAN_GUIDE}"
  COMMENT "Placing the guide beside the program"
  VERBATIM)
add_custom_target(korvan_guide ALL DEPENDS "${KORVAN_BUILD_GUIDE}")

install(TARGETS korvan RUNTIME DESTINATION "${KORVAN_PROGRAM_DIR}")
install(FILES "${KORVAN_GUIDE}" DESTINATION "${KORVAN_PROGRAM_DIR}/Resources")
file(RELATIVE_PATH KORVAN_LINK_TARGET "/${CMAKE_INSTALL_BINDIR}" "/${KORVAN_PROGRAM_DIR}/korvan")
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK \"${KORVAN_LINK_TARGET}\"
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/korvan\" SYMBOLIC)
  message(STATUS \"Linking: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/korvan\")
")
install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/resources/korvan.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/resources/korvan.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps")
