# The crash test kills this writer at random points of its overwrites.
add_executable(story_crash_writer ${CMAKE_CURRENT_LIST_DIR}/crash_writer/crash_writer.cpp)
target_include_directories(story_crash_writer PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(story_crash_writer PRIVATE app_core quillory_warnings)
set_target_properties(story_crash_writer PROPERTIES AUTOMOC OFF)
add_dependencies(${QUILLORY_SUITE_TARGET} story_crash_writer)
# The import tests build their own e-book archives.
target_link_libraries(${QUILLORY_SUITE_TARGET} PRIVATE QuaZip::QuaZip)
# The save crash test kills this writer while it saves through the repository.
add_executable(story_save_crash_writer ${CMAKE_CURRENT_LIST_DIR}/crash_writer/save_crash_writer.cpp)
target_include_directories(story_save_crash_writer PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(story_save_crash_writer PRIVATE app_core quillory_warnings)
set_target_properties(story_save_crash_writer PROPERTIES AUTOMOC OFF)
add_dependencies(${QUILLORY_SUITE_TARGET} story_save_crash_writer)
# The import crash test kills this importer while it makes a new work.
add_executable(story_import_crash_writer ${CMAKE_CURRENT_LIST_DIR}/crash_writer/import_crash_writer.cpp)
target_include_directories(story_import_crash_writer PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(story_import_crash_writer PRIVATE app_core quillory_warnings)
set_target_properties(story_import_crash_writer PROPERTIES AUTOMOC OFF)
add_dependencies(${QUILLORY_SUITE_TARGET} story_import_crash_writer)
