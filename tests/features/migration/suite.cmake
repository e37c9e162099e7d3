# The archive tests build their own hostile archives.
target_link_libraries(${QUILLORY_SUITE_TARGET} PRIVATE QuaZip::QuaZip)
# The crash tests run an import in a child that kills itself at a chosen file step.
add_executable(legacy_import_crash_runner ${CMAKE_CURRENT_LIST_DIR}/crash_runner/legacy_import_crash_runner.cpp)
target_include_directories(legacy_import_crash_runner PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(legacy_import_crash_runner PRIVATE app_core quillory_warnings)
set_target_properties(legacy_import_crash_runner PROPERTIES AUTOMOC OFF)
add_dependencies(${QUILLORY_SUITE_TARGET} legacy_import_crash_runner)
