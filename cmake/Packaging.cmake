# Installing and packaging the program: the program, its help pages, the
# desktop entry and icon, the AppStream metadata, the manual page in English
# and Russian, and the copyright and changelog a Debian package carries.
# `cpack -G DEB` in the build tree makes the package.

include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)

# The desktop entry's and the AppStream component's name: the project's web
# domain reversed, then the program.

set(TESSARION_PAGES_DIR ${CMAKE_INSTALL_DATADIR}/tessarion)
# Not CMAKE_INSTALL_DOCDIR: that one is named after the project, capital and all.
set(TESSARION_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tessarion)
set(packaging_source ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_build ${PROJECT_BINARY_DIR}/packaging)

# The changelog dates the release and lists every release for AppStream; its
# newest entry is meant to be this version.
tessarion_read_changelog(${packaging_source}/changelog
  TESSARION_CHANGELOG_VERSION TESSARION_RELEASE_DATE TESSARION_RELEASES)
if(NOT TESSARION_CHANGELOG_VERSION STREQUAL PROJECT_VERSION)
  message(WARNING "packaging/changelog starts with version ${TESSARION_CHANGELOG_VERSION}, "
    "but the project is version ${PROJECT_VERSION}: add an entry for it.")
endif()
string(REGEX REPLACE "/+$" "" site "${TESSARION_SITE}")
set(TESSARION_SCREENSHOT_URL "${site}/screenshot.png")

# Compressed as Debian wants it: at the highest level, with no name or time
# stamp, so that a rebuild gives the same bytes.
find_program(TESSARION_GZIP gzip REQUIRED)
function(tessarion_gzip source target)
  execute_process(COMMAND ${TESSARION_GZIP} -9n -c "${source}" OUTPUT_FILE "${target}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
endfunction()

configure_file(${packaging_source}/tessarion.1.in ${packaging_build}/man/tessarion.1 @ONLY)
configure_file(${packaging_source}/tessarion.ru.1.in ${packaging_build}/man/ru/tessarion.1 @ONLY)
configure_file(${packaging_source}/tessarion.metainfo.xml.in
  ${packaging_build}/${TESSARION_APP_ID}.metainfo.xml @ONLY)
tessarion_gzip(${packaging_build}/man/tessarion.1 ${packaging_build}/man/tessarion.1.gz)
tessarion_gzip(${packaging_build}/man/ru/tessarion.1 ${packaging_build}/man/ru/tessarion.1.gz)
tessarion_gzip(${packaging_source}/changelog ${packaging_build}/changelog.gz)

install(TARGETS tessarion RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} BUNDLE DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Help DESTINATION ${TESSARION_PAGES_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/tessarion.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/tessarion-48.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME tessarion.png)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/tessarion-128.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps RENAME tessarion.png)
install(FILES ${packaging_build}/${TESSARION_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging_build}/man/tessarion.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_build}/man/ru/tessarion.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1)
install(FILES ${packaging_source}/copyright ${packaging_build}/changelog.gz DESTINATION ${TESSARION_DOC_DIR})

# The desktop entry names absolute folders, known only when installing (a
# package installs under another prefix than the build's).
set(entry "${CMAKE_INSTALL_DATADIR}/applications/${TESSARION_APP_ID}.desktop")
install(CODE "
  set(BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  set(PAGESDIR \"\${CMAKE_INSTALL_PREFIX}/${TESSARION_PAGES_DIR}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/resources/${TESSARION_APP_ID}.desktop.in\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${entry}\" @ONLY)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${entry}\")
")

set(CPACK_PACKAGE_NAME tessarion)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Tessarion developers")
set(CPACK_PACKAGE_CONTACT "Tessarion developers <${TESSARION_MAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Numerological grid from a date of birth, with readings")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "From a date of birth the program builds a 3 x 3 grid with one cell for each\n"
  "digit from 1 to 9, in which each digit appears once for every time it occurs\n"
  "in the date and in four numbers worked out from it, and it shows the destiny\n"
  "number and the birth number. A click on a cell, or on a button of one of the\n"
  "grid's rows, columns and diagonals, shows a prepared character reading.\n"
  "The readings are a game of describing a character and predict nothing.\n"
  "\n"
  "The interface is in Russian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TESSARION_SITE}")
# The libraries the program links come from dpkg-shlibdeps; the fonts it maps
# its families to, the SQLite driver and Qt's own translations are loaded at
# run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-urw-base35, libqt6sql6-sqlite, qt6-translations-l10n")
# Qt's Wayland platform: without it the program runs through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
