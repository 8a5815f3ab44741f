# SPDX-License-Identifier: MIT
# The package for Debian, made from the build with `cpack -G DEB` (or the `package` target):
# qvn-updater_VERSION_ARCH.deb with the installed prefix /usr, and its debug information in
# qvn-updater-dbgsym_VERSION_ARCH.ddeb. The metainfo and the documents that a distribution
# expects are installed by every `cmake --install`, the package's or not.
include(cmake/news.cmake)

set(QVN_PACKAGE_NAME qvn-updater)
set(QVN_MAINTAINER "The QVN Firmware Updater developers <qvn-updater@vorlix.example>")
set(QVN_HOMEPAGE "https://qvn-updater.vorlix.example/")
set(QVN_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/${QVN_PACKAGE_NAME}")

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/NEWS")
qvn_read_news("${PROJECT_SOURCE_DIR}/NEWS" QVN_NEWS)
list(GET QVN_NEWS_VERSIONS 0 newest_release)
if(NOT newest_release STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "NEWS: the newest entry is ${newest_release}, the project's version "
                      "${PROJECT_VERSION}: write the release's entry first")
endif()

# The AppStream metainfo, with its releases from NEWS.
qvn_news_releases_xml(QVN_NEWS QVN_RELEASES_XML)
set(metainfo "${CMAKE_BINARY_DIR}/${QVN_APP_ID}.metainfo.xml")
configure_file("${PROJECT_SOURCE_DIR}/resources/metainfo.xml.in" "${metainfo}" @ONLY)
install(FILES "${metainfo}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The copyright file (the machine-readable format) and the changelog, compressed as Debian
# wants it: the most, with no name or time stamp in the header.
set(changelog "${CMAKE_BINARY_DIR}/packaging/changelog")
qvn_news_debian_changelog(QVN_NEWS "${QVN_PACKAGE_NAME}" "${QVN_MAINTAINER}" changelog_text)
file(CONFIGURE OUTPUT "${changelog}" CONTENT "${changelog_text}" @ONLY)
find_program(GZIP_EXECUTABLE gzip REQUIRED)
add_custom_command(
  OUTPUT "${changelog}.gz"
  COMMAND "${GZIP_EXECUTABLE}" -9n --force --keep "${changelog}"
  DEPENDS "${changelog}"
  COMMENT "Debian changelog"
  VERBATIM)
add_custom_target(qvn_package_documents ALL DEPENDS "${changelog}.gz")
install(FILES "${PROJECT_SOURCE_DIR}/resources/copyright" "${changelog}.gz"
        DESTINATION "${QVN_DOC_DIR}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${QVN_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The QVN Firmware Updater developers")
set(CPACK_PACKAGE_CONTACT "${QVN_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "firmware updater for the QVN management controller")
set(CPACK_PACKAGE_DESCRIPTION
    "The QVN Firmware Updater decides whether a laptop's QVN management
controller needs new firmware, stages the update for the next boot with
administrator rights, restarts the machine and reports the flash result
after the restart.
.
This package runs it on a simulated machine: a folder that holds the
machine's hardware state, its file system and its tools, made on first use
in the user's state folder. It holds the application bundle, its launcher
qvn-updater-launch, the desktop entry and the AppStream metadata.")
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QVN_HOMEPAGE}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the library scan cannot see: the windows' fonts (the Japanese texts need the second),
# Qt's own translations and its platform plugins, all loaded at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-dejavu-core, fonts-ipafont-gothic, qt6-translations-l10n, qt6-qpa-plugins")
# Every ELF file of the package loses its debug information to the -dbgsym package, the
# bundle's too, which its install rule copies as built.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_QVN_OBJCOPY "${CMAKE_OBJCOPY}")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/drop_comment_sections.cmake")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
