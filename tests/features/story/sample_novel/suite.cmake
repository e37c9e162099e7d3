# The content tests read the shipped assets from the source tree.
target_compile_definitions(${QUILLORY_SUITE_TARGET} PRIVATE QUILLORY_ASSET_DIR="${CMAKE_SOURCE_DIR}/assets")
