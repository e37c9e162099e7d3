# These tests read the built assets (fonts, previews, background pictures)
# and write their screenshots into the build folder.
add_dependencies(${QUILLORY_SUITE_TARGET} app_generated_assets)
target_compile_definitions(${QUILLORY_SUITE_TARGET} PRIVATE
  QUILLORY_TEST_ASSET_FOLDER="${QUILLORY_DATA_DIR}/assets"
  QUILLORY_TEST_SCREENSHOT_FOLDER="${CMAKE_BINARY_DIR}/screenshots/appearance")
# The font previews are drawn back to check them.
find_package(Qt6 6.4 REQUIRED COMPONENTS Svg)
target_link_libraries(${QUILLORY_SUITE_TARGET} PRIVATE Qt6::Svg)
