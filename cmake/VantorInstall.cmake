# The installed game in the standard layout: the program in bin, its content (the
# authored files and what the build makes from them) and the axis settings under
# share/vantor, a desktop entry, an icon in the hicolor theme and AppStream metainfo.
# The program finds share/vantor beside its bin folder (engine/platform/paths.h);
# preferences, the backend store and screenshots go to the user's XDG data directory.
# CPack turns the same layout into a .deb (cpack -G DEB in a Release tree).
include(GNUInstallDirs)
set(VANTOR_INSTALL_SHARE "${CMAKE_INSTALL_DATADIR}/vantor")

install(TARGETS vantor RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/content/" DESTINATION "${VANTOR_INSTALL_SHARE}/content"
  PATTERN "*.md" EXCLUDE)
install(DIRECTORY "${CMAKE_BINARY_DIR}/content/" DESTINATION "${VANTOR_INSTALL_SHARE}/content")
install(FILES "${CMAKE_SOURCE_DIR}/ProjectSettings/InputManager.asset"
  DESTINATION "${VANTOR_INSTALL_SHARE}/ProjectSettings")

set(icon_png "${CMAKE_BINARY_DIR}/packaging/vantor.png")
add_custom_command(OUTPUT "${icon_png}"
  COMMAND vantor-sprites "${CMAKE_SOURCE_DIR}/packaging/vantor.svg" "${icon_png}"
  DEPENDS "${CMAKE_SOURCE_DIR}/packaging/vantor.svg" vantor-sprites
  COMMENT "Rasterising the game's icon"
  VERBATIM)
add_custom_target(vantor_icon ALL DEPENDS "${icon_png}")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/vantor.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/vantor.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/vantor.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${icon_png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "vantor")
set(CPACK_PACKAGE_VENDOR "Vantor developers")
set(CPACK_PACKAGE_CONTACT "Vantor developers <developers@vantor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "2D physics game: drag the bird back, let go, knock the monsters out")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
# The libraries' packages come from the binary itself; the default font is read from disk.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
