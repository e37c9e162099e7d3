# The compact document notation of the editor model's tests.
target_sources(${QUILLORY_SUITE_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../editor_notation.cpp)
target_include_directories(${QUILLORY_SUITE_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
