# The crash test kills this writer at random points of its writes.
add_executable(preference_crash_writer ${CMAKE_CURRENT_LIST_DIR}/crash_writer/preference_crash_writer.cpp)
target_include_directories(preference_crash_writer PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(preference_crash_writer PRIVATE app_core quillory_warnings)
set_target_properties(preference_crash_writer PROPERTIES AUTOMOC OFF)
add_dependencies(${QUILLORY_SUITE_TARGET} preference_crash_writer)
