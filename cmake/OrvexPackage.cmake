# The Debian package: `cpack -G DEB` in the build folder makes
# orvex_<version>_<arch>.deb from what `cmake --install` puts in place.
include(GNUInstallDirs)

# Manual pages from the programs' own --help, so they cannot drift from it.
find_program(HELP2MAN help2man)
find_program(GZIP gzip)
set(orvex_man_dir ${PROJECT_BINARY_DIR}/man)
set(orvex_man_pages)
set(orvex_man_programs orvex-cli orvex-sim)
if(TARGET orvex)
  list(APPEND orvex_man_programs orvex)
endif()
if(HELP2MAN AND GZIP AND TARGET orvex-cli AND TARGET orvex-sim)
  foreach(prog IN LISTS orvex_man_programs)
    if(prog STREQUAL "orvex-cli")
      set(summary "drive small portable laser engravers from the command line")
    elseif(prog STREQUAL "orvex-sim")
      set(summary "a simulated laser engraver answering on a UDP port")
    else()
      set(summary "control small portable laser engravers")
    endif()
    set(page ${orvex_man_dir}/${prog}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${orvex_man_dir}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${HELP2MAN} --no-info --no-discard-stderr --section 1 --name ${summary}
              --version-string ${PROJECT_VERSION} --output ${page} $<TARGET_FILE:${prog}>
      COMMAND ${GZIP} -9nf ${page}
      DEPENDS ${prog}
      COMMENT "Writing the manual page of ${prog}")
    list(APPEND orvex_man_pages ${page}.gz)
  endforeach()
  add_custom_target(orvex_man_pages ALL DEPENDS ${orvex_man_pages})
  install(FILES ${orvex_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/resources/completion/orvex-cli
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
if(NOT TARGET orvex)
  # The app's own install rules place these; a build without it still ships them.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/samples DESTINATION ${CMAKE_INSTALL_DATADIR}/orvex)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/fonts DESTINATION ${CMAKE_INSTALL_DATADIR}/orvex)
endif()

# Debian's documentation files: the copyright notice and the changelog, compressed.
if(GZIP)
  set(orvex_changelog ${PROJECT_BINARY_DIR}/debian/changelog.gz)
  add_custom_command(OUTPUT ${orvex_changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/debian
    COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/resources/debian/changelog > ${orvex_changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/debian/changelog)
  add_custom_target(orvex_changelog ALL DEPENDS ${orvex_changelog})
  install(FILES ${orvex_changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvex)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvex)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The project has no mail address of its own yet; a packager names theirs.
set(ORVEX_PACKAGE_MAINTAINER "Orvex developers <orvex@example.org>" CACHE STRING "the Debian package's maintainer")
set(CPACK_PACKAGE_CONTACT "${ORVEX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVEX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control small portable laser engravers")
# CPack puts the summary first and indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Orvex finds a portable laser engraver on WiFi or Bluetooth LE, composes a
job from pictures, G-code and text, and engraves it. orvex-cli drives one or
several machines from the command line, and orvex-sim is a simulated
engraver for trying it without one.")
# What the libraries do not say: the QML modules the app loads and the
# typefaces its text tool draws with.
set(orvex_runtime_packages
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-window qml6-module-qtquick-layouts qml6-module-qtquick-dialogs
  qml6-module-qtquick-shapes qml6-module-qtqml-workerscript qml6-module-qtqml-models qml6-module-qtqml)
file(STRINGS ${PROJECT_SOURCE_DIR}/resources/fonts/fonts.txt orvex_font_lines REGEX "^[0-9a-z]+\t")
foreach(line IN LISTS orvex_font_lines)
  string(REPLACE "\t" ";" cells "${line}")
  list(GET cells 3 font_package)
  list(APPEND orvex_runtime_packages ${font_package})
endforeach()
list(REMOVE_DUPLICATES orvex_runtime_packages)
list(JOIN orvex_runtime_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)
