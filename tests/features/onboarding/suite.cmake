# The pictures come from the source tree.
target_compile_definitions(${QUILLORY_SUITE_TARGET} PRIVATE
  QUILLORY_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")
