# The sheet reads its texts from the source tree's tables.
target_compile_definitions(${QUILLORY_SUITE_TARGET} PRIVATE QUILLORY_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")
