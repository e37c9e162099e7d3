# The run crash test kills this child while it analyses a book.
add_executable(whole_book_run_child ${CMAKE_CURRENT_LIST_DIR}/run_child/whole_book_run_child.cpp)
target_include_directories(whole_book_run_child PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(whole_book_run_child PRIVATE app_core quillory_task_runner quillory_warnings)
set_target_properties(whole_book_run_child PROPERTIES AUTOMOC OFF)
add_dependencies(${QUILLORY_SUITE_TARGET} whole_book_run_child)
# The 2,000-chapter run and the crash rounds take their time in a Debug build.
set(QUILLORY_SUITE_TIMEOUT 900)
