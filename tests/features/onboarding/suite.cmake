# The pictures come from the source tree; finished frames go into the build folder.
target_compile_definitions(${QUILLORY_SUITE_TARGET} PRIVATE
  QUILLORY_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets"
  QUILLORY_ONBOARDING_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots/onboarding")
