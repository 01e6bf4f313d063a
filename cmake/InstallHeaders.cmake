# Run by `cmake --install`: installs every header of lib/, the application object a program
# starts its forms with (vcl/Application.h), and the platform headers they include,
# directly or through each other, under include/pvr/ (lib/settings/X.h as
# include/pvr/settings/X.h, platform/vcl/Y.h as include/pvr/vcl/Y.h). A quoted include is
# looked up beside the including header first, then in lib/, lib/panels/ and platform/,
# the folders the targets put on the include path; one that is found nowhere stops the
# install, so an installed header never refers to the source or build tree.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)
file(GLOB_RECURSE queue RELATIVE ${PVR_SOURCE_DIR} ${PVR_SOURCE_DIR}/lib/*.h)
list(APPEND queue platform/vcl/Application.h)
set(roots lib lib/panels platform)
set(done)
while(queue)
  list(POP_FRONT queue header)
  if(header IN_LIST done)
    continue()
  endif()
  list(APPEND done ${header})
  get_filename_component(folder ${header} DIRECTORY)
  file(STRINGS ${PVR_SOURCE_DIR}/${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" name "${line}")
    set(found "")
    foreach(root IN ITEMS ${folder} ${roots})
      if(EXISTS ${PVR_SOURCE_DIR}/${root}/${name})
        file(RELATIVE_PATH found ${PVR_SOURCE_DIR} ${PVR_SOURCE_DIR}/${root}/${name})
        break()
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "${header} includes \"${name}\", which is no header of lib/ or platform/")
    endif()
    list(APPEND queue ${found})
  endforeach()
endwhile()

foreach(header IN LISTS done)
  string(REGEX REPLACE "^(lib|platform)/" "" installed ${header})
  get_filename_component(subfolder ${installed} DIRECTORY)
  file(INSTALL ${PVR_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_PREFIX}/include/pvr/${subfolder})
endforeach()
cmake_policy(POP)
