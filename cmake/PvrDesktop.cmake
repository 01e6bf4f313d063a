# What a desktop needs to offer the GUI programs: their entries (share/applications), icons
# (hicolor theme, scalable) and AppStream metainfo (share/metainfo).
foreach(program IN ITEMS navidisc thumbbench)
  set(folder ${CMAKE_SOURCE_DIR}/apps/${program})
  install(FILES ${folder}/${program}.desktop DESTINATION share/applications COMPONENT ${program})
  install(FILES ${folder}/${program}.svg DESTINATION share/icons/hicolor/scalable/apps COMPONENT ${program})
  install(FILES ${folder}/org.pvrcomponents.${program}.metainfo.xml DESTINATION share/metainfo COMPONENT ${program})
endforeach()
