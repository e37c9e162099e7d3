# Every AUTOMOC target runs moc through a wrapper that leaves out the system
# include folders (see moc_without_system_headers.sh.in): on a cold build moc
# took about 7 of a Debug tree's 49 CPU-minutes, most of it reading the C++
# library's headers again for each of some 1,150 class files.
get_target_property(quillory_real_moc Qt6::moc IMPORTED_LOCATION)
get_target_property(quillory_qt_includes Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
set(quillory_moc_kept "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}")
foreach(folder IN LISTS quillory_qt_includes)
  if(NOT folder MATCHES "\\$<")
    list(APPEND quillory_moc_kept "${folder}")
  endif()
endforeach()
list(TRANSFORM quillory_moc_kept PREPEND "\"")
list(TRANSFORM quillory_moc_kept APPEND "\"")
list(JOIN quillory_moc_kept " " QUILLORY_MOC_KEPT_PREFIXES)
set(QUILLORY_MOC_EXECUTABLE "${quillory_real_moc}")
set(QUILLORY_MOC_WRAPPER "${CMAKE_BINARY_DIR}/moc_without_system_headers")
configure_file("${CMAKE_CURRENT_LIST_DIR}/moc_without_system_headers.sh.in" "${QUILLORY_MOC_WRAPPER}"
               @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                      WORLD_READ WORLD_EXECUTE)

# Called once at the end of the top-level list, when every target exists.
function(quillory_wrap_moc_below folder)
  get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${QUILLORY_MOC_WRAPPER}")
    endif()
  endforeach()
  get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    quillory_wrap_moc_below("${subfolder}")
  endforeach()
endfunction()
