# Installation, desktop integration and the Debian package. Included at the end of the root
# CMakeLists, once the program's targets exist.
include(GNUInstallDirs)

# One id for the desktop entry, the metainfo, the icon and the D-Bus names; C++ reads it as
# kAppId from the generated platform/InstallLayout.h.
set(QUARVELINE_APP_ID "org.quarveline.MediaPlayer")
set(QUARVELINE_MPRIS_NAME "quarveline")
set(QUARVELINE_HOMEPAGE "https://quarveline.org/")
set(QUARVELINE_GENERATED ${CMAKE_BINARY_DIR}/generated)

# An installed copy finds its data from where it runs, so a relocated prefix works as well.
file(RELATIVE_PATH QUARVELINE_DATA_FROM_BIN
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/quarveline)
file(RELATIVE_PATH QUARVELINE_HELPERS_FROM_BIN
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/quarveline)
configure_file(${CMAKE_CURRENT_LIST_DIR}/InstallLayout.h.in
  ${QUARVELINE_GENERATED}/platform/InstallLayout.h @ONLY)

configure_file(${CMAKE_SOURCE_DIR}/data/quarveline.desktop.in
  ${QUARVELINE_GENERATED}/${QUARVELINE_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/quarveline.metainfo.xml.in
  ${QUARVELINE_GENERATED}/${QUARVELINE_APP_ID}.metainfo.xml @ONLY)

# The tips beside the built executable, so that a build tree shows them at once. The folder is
# known only per configuration, so the copy runs on every build; it changes nothing when equal.
add_custom_target(quarveline_tips
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
    ${CMAKE_SOURCE_DIR}/data/TIPOFDAY.TXT $<TARGET_FILE_DIR:quarveline>/TIPOFDAY.TXT
  VERBATIM)
add_dependencies(quarveline quarveline_tips)

# The icon theme's sizes, each drawn at its size by the program's artwork generator.
add_executable(quarveline_artwork ${CMAKE_SOURCE_DIR}/resources/MakeArtwork.cpp)
target_link_libraries(quarveline_artwork PRIVATE Qt6::Gui)
target_compile_options(quarveline_artwork PRIVATE ${QUARVELINE_WARNINGS})
set(QUARVELINE_ICON_THEME ${CMAKE_BINARY_DIR}/icons/hicolor)
set(QUARVELINE_ICONS)
foreach(size 16 32 48 64 128 256)
  set(icon ${QUARVELINE_ICON_THEME}/${size}x${size}/apps/${QUARVELINE_APP_ID}.png)
  list(APPEND QUARVELINE_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_command(OUTPUT ${QUARVELINE_ICONS}
  # Headless, and a sanitized build's generator must not fail on the toolkit's leaks at exit.
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
    $<TARGET_FILE:quarveline_artwork> --icons ${QUARVELINE_ICON_THEME} ${QUARVELINE_APP_ID}
  DEPENDS quarveline_artwork VERBATIM)
add_custom_target(quarveline_icons ALL DEPENDS ${QUARVELINE_ICONS})

install(TARGETS quarveline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS quarveline-gl-probe RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quarveline)
install(FILES ${QUARVELINE_GENERATED}/${QUARVELINE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUARVELINE_GENERATED}/${QUARVELINE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/data/TIPOFDAY.TXT DESTINATION ${CMAKE_INSTALL_DATADIR}/quarveline)

# The manual page and the changelog, compressed as Debian keeps them (-n: no name or time in the
# header, so that the package builds the same each time); the copyright in Debian's form.
find_program(QUARVELINE_GZIP gzip REQUIRED)
configure_file(${CMAKE_SOURCE_DIR}/data/quarveline.1.in ${QUARVELINE_GENERATED}/quarveline.1 @ONLY)
set(QUARVELINE_MANUAL ${CMAKE_BINARY_DIR}/doc/quarveline.1.gz)
set(QUARVELINE_CHANGELOG ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${QUARVELINE_MANUAL} ${QUARVELINE_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND ${QUARVELINE_GZIP} -9nc ${QUARVELINE_GENERATED}/quarveline.1 > ${QUARVELINE_MANUAL}
  COMMAND ${QUARVELINE_GZIP} -9nc ${CMAKE_SOURCE_DIR}/data/debian/changelog > ${QUARVELINE_CHANGELOG}
  DEPENDS ${QUARVELINE_GENERATED}/quarveline.1 ${CMAKE_SOURCE_DIR}/data/debian/changelog)
add_custom_target(quarveline_docs ALL DEPENDS ${QUARVELINE_MANUAL} ${QUARVELINE_CHANGELOG})
install(FILES ${QUARVELINE_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QUARVELINE_CHANGELOG} ${CMAKE_SOURCE_DIR}/data/debian/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# A desktop finds a new entry's "Open with" types and a new icon through the prefix's caches:
# refreshed after an install into a prefix, when the tools are there. A package build (DESTDIR)
# leaves them to the package manager's triggers, which refresh the system's.
install(CODE "set(QUARVELINE_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(CODE [[
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    message(STATUS "DESTDIR is set: the desktop database and the icon cache are left to the package's installation")
  else()
    set(data "${CMAKE_INSTALL_PREFIX}/${QUARVELINE_DATADIR}")
    find_program(QUARVELINE_UPDATE_DESKTOP_DATABASE update-desktop-database)
    if(QUARVELINE_UPDATE_DESKTOP_DATABASE)
      message(STATUS "Refreshing the desktop database in ${data}/applications")
      execute_process(COMMAND ${QUARVELINE_UPDATE_DESKTOP_DATABASE} -q "${data}/applications")
    else()
      message(STATUS "No update-desktop-database: the desktop database of ${data} is not refreshed")
    endif()
    find_program(QUARVELINE_UPDATE_ICON_CACHE gtk-update-icon-cache)
    if(QUARVELINE_UPDATE_ICON_CACHE)
      message(STATUS "Refreshing the icon cache in ${data}/icons/hicolor")
      execute_process(COMMAND ${QUARVELINE_UPDATE_ICON_CACHE} -q -f -t "${data}/icons/hicolor")
    else()
      message(STATUS "No gtk-update-icon-cache: the icon cache of ${data} is not refreshed")
    endif()
  endif()
]])

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarveline)
set(CPACK_PACKAGE_VENDOR "QUARVELINE")
set(CPACK_PACKAGE_CONTACT "The QUARVELINE developers <developers@quarveline.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${QUARVELINE_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "media player with playlists, an A to B loop and picture skins")
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
  "QUARVELINE Media Player plays audio files, films and audio-CD tracks from a\n"
  "built-in file browser, with a playlist of up to 50 entries, Repeat and an A to\n"
  "B loop, under a background skin made from the user's own pictures.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
# dpkg-shlibdeps finds the libraries (libmpv, Qt, FluidSynth); the designed layout needs the
# fonts, and MIDI a General MIDI SoundFont.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-liberation, fonts-comic-neue, timgm6mb-soundfont | sf2-soundfont-gm")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)

if(QUARVELINE_TESTS)
  add_test(NAME InstalledCopy
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/InstalledCopyTest.sh
      ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${QUARVELINE_APP_ID} $<TARGET_FILE:quarveline>)
  set_tests_properties(InstalledCopy PROPERTIES TIMEOUT 180)
endif()
