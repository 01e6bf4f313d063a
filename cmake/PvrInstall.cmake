# What `cmake --install` lays out: the programs in bin/, the modules they load at run time
# in lib/pvr/ (found through the programs' RUNPATH, $ORIGIN/../lib/pvr), the library parts
# as static archives in lib/ with the platform archives they stand on, their public headers
# in include/pvr/, the CMake package (find_package(PvrComponents), targets Pvr::<part>) and
# one pkg-config file per part.
#
# The parts are static archives with a complete link interface rather than shared
# libraries: the filters register themselves from static initialisers and are linked whole
# into each program, the modules carry their own copy of the code they need, and a program
# built on the package gets exactly the same link as the programs built here.
include(CMakePackageConfigHelpers)

set(PVR_PARTS settings catalogue disc graph keyframes panels player controls)
set(PVR_PACKAGE_DIR lib/cmake/PvrComponents)

# What `target` links: its interface, and for a real library its own link libraries too.
function(pvr_link_dependencies target out)
  get_target_property(type ${target} TYPE)
  get_target_property(deps ${target} INTERFACE_LINK_LIBRARIES)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    list(APPEND deps ${direct})
  endif()
  set(${out} ${deps} PARENT_SCOPE)
endfunction()

# The platform's libraries in the link interface of the given targets, found by walking
# it, so that a library added below a part is installed with it.
function(pvr_collect_libraries out)
  set(seen)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue item)
    if(NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    get_target_property(imported ${item} IMPORTED)
    if(imported)
      continue()
    endif()
    list(APPEND seen ${item})
    pvr_link_dependencies(${item} deps)
    foreach(dep IN LISTS deps)
      string(REGEX REPLACE "^\\$<(LINK_ONLY|LINK_LIBRARY:WHOLE_ARCHIVE),(.*)>$" "\\2" dep "${dep}")
      list(APPEND queue ${dep})
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

foreach(part IN LISTS PVR_PARTS)
  list(APPEND PVR_PART_TARGETS pvr_${part})
endforeach()
pvr_collect_libraries(PVR_INSTALLED_LIBRARIES ${PVR_PART_TARGETS} pvr_webpanels)

# Include folders: the source tree's while building, include/pvr (and a folder of it where
# the source names one, like lib/panels) once installed.
foreach(library IN LISTS PVR_INSTALLED_LIBRARIES)
  get_target_property(folders ${library} INTERFACE_INCLUDE_DIRECTORIES)
  if(NOT folders)
    set(folders "")
  endif()
  set(rewritten)
  foreach(folder IN LISTS folders)
    if(folder MATCHES "^\\$<")
      list(APPEND rewritten "${folder}")
      continue()
    endif()
    list(APPEND rewritten "$<BUILD_INTERFACE:${folder}>")
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${folder})
    if(relative MATCHES "^(lib|platform)$")
      list(APPEND rewritten "$<INSTALL_INTERFACE:include/pvr>")
    elseif(relative MATCHES "^(lib|platform)/(.+)$")
      list(APPEND rewritten "$<INSTALL_INTERFACE:include/pvr/${CMAKE_MATCH_2}>")
    endif()
  endforeach()
  if(folders)
    list(REMOVE_DUPLICATES rewritten)
    set_target_properties(${library} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${rewritten}")
  endif()
  string(REGEX REPLACE "^pvr_" "" name ${library})
  set_target_properties(${library} PROPERTIES EXPORT_NAME ${name})
  # The export leaves target names inside $<LINK_LIBRARY:...> as they are, so the installed
  # interface names the archive linked whole by its imported name.
  get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
  if(links MATCHES "LINK_LIBRARY:WHOLE_ARCHIVE")
    set(relinked)
    foreach(link IN LISTS links)
      if(link MATCHES "^\\$<LINK_LIBRARY:WHOLE_ARCHIVE,pvr_(.*)>$")
        list(APPEND relinked "$<BUILD_INTERFACE:${link}>"
                             "$<INSTALL_INTERFACE:$<LINK_LIBRARY:WHOLE_ARCHIVE,Pvr::${CMAKE_MATCH_1}>>")
      else()
        list(APPEND relinked "${link}")
      endif()
    endforeach()
    set_target_properties(${library} PROPERTIES INTERFACE_LINK_LIBRARIES "${relinked}")
  endif()
  get_target_property(type ${library} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    string(REPLACE "_" "-" archive ${library})
    set_target_properties(${library} PROPERTIES OUTPUT_NAME ${archive})
  endif()
endforeach()

install(TARGETS ${PVR_INSTALLED_LIBRARIES} EXPORT PvrComponentsTargets
        ARCHIVE DESTINATION lib COMPONENT dev)
install(EXPORT PvrComponentsTargets NAMESPACE Pvr:: DESTINATION ${PVR_PACKAGE_DIR} COMPONENT dev)

# Public headers: every header of lib/ and the platform headers they include, found by
# following their quoted includes when installing (cmake/InstallHeaders.cmake).
install(CODE "set(PVR_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
include(\"${CMAKE_CURRENT_LIST_DIR}/InstallHeaders.cmake\")" COMPONENT dev)

# What the installed targets need from outside: the packages they were found in here.
set(PVR_PKGCONFIG_MODULES_GSF libgsf-1)
set(PVR_PKGCONFIG_MODULES_CDIO libcdio)
set(PVR_PKGCONFIG_MODULES_ISO9660 libiso9660)
set(PVR_PKGCONFIG_MODULES_FFMPEG libavformat libavcodec libavutil libswscale libswresample)
set(PVR_PKGCONFIG_MODULES_PULSE libpulse-simple)
set(PVR_PKGCONFIG_MODULES_ALSA alsa)
set(PVR_PKGCONFIG_MODULES_DVDNAV dvdnav dvdread)
set(PVR_QT_COMPONENTS)
set(PVR_FIND_PKGCONFIG "")
set(PVR_FIND_OTHERS "")
foreach(library IN LISTS PVR_INSTALLED_LIBRARIES)
  pvr_link_dependencies(${library} deps)
  foreach(dep IN LISTS deps)
    if(dep MATCHES "^Qt6::(.+)$")
      list(APPEND PVR_QT_COMPONENTS ${CMAKE_MATCH_1})
    elseif(dep MATCHES "^PkgConfig::(.+)$")
      set(prefix ${CMAKE_MATCH_1})
      if(NOT DEFINED PVR_PKGCONFIG_MODULES_${prefix})
        message(FATAL_ERROR "${library} links ${dep}: name its pkg-config modules in ${CMAKE_CURRENT_LIST_FILE}")
      endif()
      string(FIND "${PVR_FIND_PKGCONFIG}" "(${prefix} " known)
      if(known EQUAL -1)
        list(JOIN PVR_PKGCONFIG_MODULES_${prefix} " " modules)
        string(APPEND PVR_FIND_PKGCONFIG
          "if(NOT TARGET PkgConfig::${prefix})\n  pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${modules})\nendif()\n")
      endif()
    elseif(dep STREQUAL "SQLite::SQLite3")
      set(PVR_FIND_SQLITE "find_dependency(SQLite3)\n")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES PVR_QT_COMPONENTS)
list(JOIN PVR_QT_COMPONENTS " " PVR_QT_COMPONENTS_TEXT)
list(JOIN PVR_PARTS " " PVR_PARTS_TEXT)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PvrComponentsConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/PvrComponentsConfig.cmake INSTALL_DESTINATION ${PVR_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/PvrComponentsConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/PvrComponentsConfig.cmake
              ${CMAKE_BINARY_DIR}/package/PvrComponentsConfigVersion.cmake
        DESTINATION ${PVR_PACKAGE_DIR} COMPONENT dev)

include(${CMAKE_CURRENT_LIST_DIR}/PvrPkgConfig.cmake)

# Programs and the modules they load at run time.
set(PVR_PROGRAMS navidisc thumbbench keyecho pvr-thumbnailer discid mlmix-index)
set_target_properties(${PVR_PROGRAMS} PROPERTIES INSTALL_RPATH "$ORIGIN/../lib/pvr")
install(TARGETS navidisc RUNTIME DESTINATION bin COMPONENT navidisc)
install(TARGETS thumbbench keyecho RUNTIME DESTINATION bin COMPONENT thumbbench)
install(TARGETS pvr-thumbnailer discid mlmix-index RUNTIME DESTINATION bin COMPONENT tools)
install(TARGETS mpgconf pvr-thumbnailer-engine LIBRARY DESTINATION lib/pvr COMPONENT runtime)
# The DVD navigation process, started by the DVD Navigator (found from the program's own place).
set_target_properties(pvr-dvd-navigation PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS pvr-dvd-navigation RUNTIME DESTINATION lib/pvr COMPONENT runtime)
include(${CMAKE_CURRENT_LIST_DIR}/PvrManPages.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/PvrDesktop.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/PvrPackaging.cmake)
