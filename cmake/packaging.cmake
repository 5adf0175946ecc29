# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installing: the programs in games/ (Debian keeps games in /usr/games), their data in
# share/velmora/ (where the game looks when there is no data/ beside it, one folder up from
# its own), manual pages, and what desktops need to offer the game in their menus.
include(GNUInstallDirs)
set(VELMORA_INSTALL_GAMESDIR games CACHE STRING "Where the game's programs are installed, below the prefix")
# Installing and packaging take the game as built; they need not build every test first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(TARGETS velmora velmora-race RUNTIME DESTINATION ${VELMORA_INSTALL_GAMESDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/velmora.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/velmora.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
# The release's date is the one its changelog entry carries (" -- NAME <MAIL>  Tue, 05 Jan
# 2027 06:00:00 +0000"), so a release is dated in one place.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog velmora_signed REGEX "^ -- " LIMIT_COUNT 1)
if(NOT velmora_signed MATCHES ", ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry's sign-off line has no date")
endif()
set(velmora_day ${CMAKE_MATCH_1})
set(velmora_year ${CMAKE_MATCH_3})
set(velmora_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND velmora_months ${CMAKE_MATCH_2} velmora_month)
math(EXPR velmora_month "${velmora_month} + 1")
if(velmora_month LESS 10)
  string(PREPEND velmora_month 0)
endif()
string(LENGTH ${velmora_day} velmora_day_digits)
if(velmora_day_digits EQUAL 1)
  string(PREPEND velmora_day 0)
endif()
set(VELMORA_RELEASE_DATE ${velmora_year}-${velmora_month}-${velmora_day})
configure_file(${CMAKE_SOURCE_DIR}/packaging/io.github.velmora.Velmora.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/io.github.velmora.Velmora.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/io.github.velmora.Velmora.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the changelog go compressed the way Debian wants them: gzip -9 with
# no name or time stamp inside, so equal sources give equal packages.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(velmora_compressed)
function(velmora_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${GZIP_PROGRAM} -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  list(APPEND velmora_compressed ${output})
  set(velmora_compressed ${velmora_compressed} PARENT_SCOPE)
endfunction()
foreach(page velmora.6 velmora-race.6)
  velmora_gzip(${CMAKE_SOURCE_DIR}/packaging/man/${page} ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man ${CMAKE_BINARY_DIR}/doc)
velmora_gzip(${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)
# Part of the default build, so an install or a package never finds them missing.
add_custom_target(velmora_compressed_docs ALL DEPENDS ${velmora_compressed})
add_dependencies(velmora velmora_compressed_docs)
install(FILES ${CMAKE_BINARY_DIR}/man/velmora.6.gz ${CMAKE_BINARY_DIR}/man/velmora-race.6.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora)

# The dedicated host: its program and manual page; its systemd unit is an example to copy, as
# a game's package should not start a server on every machine it is installed on.
if(TARGET velmora-host)
  install(TARGETS velmora-host RUNTIME DESTINATION ${VELMORA_INSTALL_GAMESDIR})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/velmora-host.6.gz
    COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_SOURCE_DIR}/packaging/man/velmora-host.6 > ${CMAKE_BINARY_DIR}/man/velmora-host.6.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/man/velmora-host.6 VERBATIM)
  add_custom_target(velmora_host_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/man/velmora-host.6.gz)
  add_dependencies(velmora-host velmora_host_docs)
  install(FILES ${CMAKE_BINARY_DIR}/man/velmora-host.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/velmora-host.service
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora/examples)
endif()

# cpack -G DEB: a Debian package installing under /usr, its dependencies found by
# dpkg-shlibdeps from what the executables link.
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora team")
set(CPACK_PACKAGE_CONTACT "Velmora maintainers <maintainers@velmora.games>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small real-time 3D car racing game")
# CPack would drop the fourth number, leaving two builds with one package version that apt
# cannot tell apart: the package is versioned exactly as the game says it is.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE "")
# CPack indents every line and turns the empty one into the paragraph mark itself; the
# summary above is the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Race sedans, wagons and vans around courses on a snowy heightmap terrain,
against computer drivers or with friends over a local network. Courses are
plain-text grids anyone can write or edit; the game keeps records, ghosts of
best laps and replays of whole races.

The package also holds velmora-race, which races computer drivers on a course
without a window and prints the results.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/velmora/velmora")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the game opens by name, which no linked library pulls in: espeak-ng's voices, the
# text face, and libGL.so.1, which SDL and libepoxy load only when the window is made
# (libgl1 brings Mesa's drivers with it).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "espeak-ng-data, fonts-comic-neue, libgl1")
set(CPACK_STRIP_FILES ON)
include(CPack)
