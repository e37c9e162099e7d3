# The book import tests build their own e-book archives.
target_link_libraries(${QUILLORY_SUITE_TARGET} PRIVATE QuaZip::QuaZip)
# The sample novel's pictures of the work page read the shipped assets.
target_compile_definitions(${QUILLORY_SUITE_TARGET} PRIVATE QUILLORY_ASSET_DIR="${CMAKE_SOURCE_DIR}/assets")
