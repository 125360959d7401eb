# The install: the program (in games/, as Debian keeps games), its manual page, its resources
# (found from the program's folder; the fonts are those of Debian's fonts-dejavu-core), a desktop entry,
# icons, AppStream metainfo, the changelog and the copyright file; and a Debian package of it by
# CPack.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/manual_page.cmake)
set(LOMIRKA_APP_ID "example.lomirka.Lomirka" CACHE STRING
  "Reverse-DNS id of the desktop entry, icons and metainfo")
set(LOMIRKA_HOMEPAGE "https://lomirka.example/" CACHE STRING
  "The game's web page; the metainfo's screenshots are under its screenshots/")
set(LOMIRKA_MAINTAINER "Ломирка maintainers <maintainers@users.noreply.c-seed-e6dd0fea.example>" CACHE STRING
  "Maintainer of the Debian package")

set(LOMIRKA_GAMES_DIR games)
set(LOMIRKA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/lomirka)
set(LOMIRKA_RELEASE_EPOCH 1798113600)  # the changelog's date
file(RELATIVE_PATH relative_resources ${CMAKE_INSTALL_PREFIX}/${LOMIRKA_GAMES_DIR}
  ${CMAKE_INSTALL_PREFIX}/${LOMIRKA_DATA_DIR}/resources)
target_compile_definitions(lomirka PRIVATE LOMIRKA_INSTALLED_RESOURCES="${relative_resources}")
# A program run from the build tree finds the resources beside it.
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/resources ${CMAKE_BINARY_DIR}/resources SYMBOLIC)

install(TARGETS lomirka RUNTIME DESTINATION ${LOMIRKA_GAMES_DIR})
lomirka_manual_page(lomirka 6 "card game against one to three computer players")
# The online tables' server beside the game, as Debian keeps game servers, with a systemd unit
# that is off until enabled.
install(TARGETS lomirka-server RUNTIME DESTINATION ${LOMIRKA_GAMES_DIR})
lomirka_manual_page(lomirka-server 6 "server of online tables for the card game lomirka")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lomirka-server.service DESTINATION lib/systemd/system)
# The tree's fonts are the same files as Debian's fonts-dejavu-core, which the program falls back on.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${LOMIRKA_DATA_DIR}/resources
  PATTERN fonts EXCLUDE)

set(packaging ${CMAKE_SOURCE_DIR}/packaging)
configure_file(${packaging}/lomirka.desktop.in ${CMAKE_BINARY_DIR}/packaging/${LOMIRKA_APP_ID}.desktop @ONLY)
configure_file(${packaging}/lomirka.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${LOMIRKA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${LOMIRKA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${LOMIRKA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${packaging}/icons/lomirka-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${LOMIRKA_APP_ID}.png)
endforeach()
install(FILES ${packaging}/icons/lomirka.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${LOMIRKA_APP_ID}.svg)
install(FILES ${packaging}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
configure_file(${packaging}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
lomirka_packed_document(${CMAKE_BINARY_DIR}/packaging/changelog ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lomirka)
set(CPACK_PACKAGE_VENDOR "Ломирка")
set(CPACK_PACKAGE_CONTACT "${LOMIRKA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "card game against one to three computer players")
set(CPACK_PACKAGE_DESCRIPTION "Ломирка is a card game for one person against one to three computer
players. Drag a card onto another seat's pile when that pile's top card is
exactly one rank lower; miss a placement you could have made and every other
player hands you a card. When the stock is empty, the first player out of
cards wins. The package also holds lomirka-server, which runs online tables
for friends; its systemd unit is off until enabled.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${LOMIRKA_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened while running rather than linked, so not found by the dependency scan.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.68.0), libsdl2-mixer-2.0-0 (>= 2.6.0), fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates")
include(CPack)
