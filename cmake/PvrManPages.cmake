# Manual pages, made by help2man from each program's own --help and --version, so the page
# and the help text cannot drift apart; installed compressed to share/man/man1.
find_program(PVR_HELP2MAN help2man)
if(NOT PVR_HELP2MAN)
  message(WARNING "help2man not found: no manual pages (scripts/install-deps installs it)")
  return()
endif()

# pvr_add_man_page(program component "what it is, for the NAME line")
function(pvr_add_man_page program component description)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    # Run by name from its folder, so the page shows "program", not a build path.
    COMMAND ${CMAKE_COMMAND} -E env "PATH=$<TARGET_FILE_DIR:${program}>:$ENV{PATH}" QT_QPA_PLATFORM=offscreen
            ${PVR_HELP2MAN} --no-info --section=1 --name=${description} --output=${page} ${program}
    COMMAND gzip -9nf ${page}
    DEPENDS ${program}
    COMMENT "Manual page of ${program}"
    VERBATIM)
  add_custom_target(${program}-man ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION share/man/man1 COMPONENT ${component})
endfunction()

pvr_add_man_page(navidisc navidisc "play DVDs, DVD folders and ISO images with their menus")
pvr_add_man_page(thumbbench thumbbench "browse recordings as thumbnails and keep their catalogue")
pvr_add_man_page(keyecho thumbbench "show the virtual-key code of each key pressed")
pvr_add_man_page(pvr-thumbnailer tools "write thumbnails of recordings")
pvr_add_man_page(discid tools "print the CDDB query text or the DVD ID of a disc")
pvr_add_man_page(mlmix-index tools "write the frame index of a recording")
