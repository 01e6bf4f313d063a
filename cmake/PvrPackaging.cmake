# Debian packages of the install (scripts/package runs CPack with this configuration):
#   pvr-runtime             the modules loaded at run time (lib/pvr)
#   libpvr-components-dev   archives, headers, CMake package and pkg-config files
#   navidisc                the DVD player, with its desktop entry, icon and metainfo
#   thumbbench              the bench program and keyecho
#   pvr-tools               pvr-thumbnailer (and its thumbnailer entry), discid, mlmix-index
# The binary packages' dependencies are computed by dpkg-shlibdeps; those of the -dev
# package (the -dev packages its headers and link interface need) by scripts/package.
set(PVR_MAINTAINER "PVR components developers <developers@pvrcomponents.example.org>")

# Every package carries the copyright file and the changelog in its documentation folder.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
  COMMAND gzip -9n -c ${CMAKE_CURRENT_LIST_DIR}/debian/changelog > ${CMAKE_BINARY_DIR}/package/changelog.gz
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog VERBATIM)
add_custom_target(pvr-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz)

set(PVR_DEB_COMPONENTS runtime dev navidisc thumbbench tools)
set(PVR_DEB_NAME_runtime pvr-runtime)
set(PVR_DEB_NAME_dev libpvr-components-dev)
set(PVR_DEB_NAME_navidisc navidisc)
set(PVR_DEB_NAME_thumbbench thumbbench)
set(PVR_DEB_NAME_tools pvr-tools)
foreach(component IN LISTS PVR_DEB_COMPONENTS)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
          DESTINATION share/doc/${PVR_DEB_NAME_${component}} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pvrcomponents)
set(CPACK_PACKAGE_VENDOR "PVR components developers")
set(CPACK_PACKAGE_CONTACT "${PVR_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${PVR_DEB_COMPONENTS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PVR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
foreach(component IN LISTS PVR_DEB_COMPONENTS)
  string(TOUPPER ${component} COMPONENT)
  set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME ${PVR_DEB_NAME_${component}})
endforeach()
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)

set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "run-time modules of the PVR components
The modules the PVR component programs load while they run: the decoder
configuration module and the thumbnail engine.")
set(CPACK_COMPONENT_DEV_DESCRIPTION "PVR component library for recorder and player programs
A C++20 component library for personal video recorder and media player
programs over Qt 6 and FFmpeg: settings, the recording catalogue, disc
identification, media graphs, key frames, thumbnail panels, the players and
their controls. This package holds the static libraries, their headers, the
CMake package (find_package(PvrComponents)) and pkg-config files.")
set(CPACK_COMPONENT_NAVIDISC_DESCRIPTION "DVD player with menus, chapters and bookmarks
navidisc plays a DVD the way its authors made it: the disc's menus, titles and
chapters, fast play, audio languages and subtitles, and a bookmark per disc.
It plays discs in optical drives, DVD folders and ISO images.")
set(CPACK_COMPONENT_THUMBBENCH_DESCRIPTION "recording catalogue and thumbnail browser
thumbbench shows the recordings of a folder as thumbnails pulled from the
recordings and keeps their play positions, view counts and notes. The package
also holds keyecho, which shows the virtual-key code of each key pressed.")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "command-line tools of the PVR components
pvr-thumbnailer writes thumbnails of recordings (and is the desktop's
thumbnailer for them), discid prints the CDDB query text of an audio CD or the
ID of a DVD, and mlmix-index writes the frame index of a recording.")
set(CPACK_COMPONENT_NAVIDISC_DEPENDS runtime)
set(CPACK_COMPONENT_THUMBBENCH_DEPENDS runtime)
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
include(CPack)
