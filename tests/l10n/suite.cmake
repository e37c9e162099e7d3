# The table and source-scan tests read the repository's assets and sources.
target_compile_definitions(${QUILLORY_SUITE_TARGET} PRIVATE QUILLORY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
