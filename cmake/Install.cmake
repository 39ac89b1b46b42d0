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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarveline)
set(CPACK_PACKAGE_VENDOR "QUARVELINE")
set(CPACK_PACKAGE_CONTACT "The QUARVELINE developers <developers@quarveline.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${QUARVELINE_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "media player with playlists, an A to B loop and picture skins")
set(CPACK_PACKAGE_DESCRIPTION
  "QUARVELINE Media Player plays audio files, films and audio-CD tracks from a built-in file\n"
  "browser, with a playlist of up to 50 entries, Repeat and an A to B loop, under a background\n"
  "skin made from the user's own pictures.")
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
