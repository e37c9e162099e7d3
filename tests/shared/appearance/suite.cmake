# These tests read the built assets (fonts, previews, background pictures).
add_dependencies(${QUILLORY_SUITE_TARGET} app_generated_assets)
target_compile_definitions(${QUILLORY_SUITE_TARGET} PRIVATE
  QUILLORY_TEST_ASSET_FOLDER="${QUILLORY_DATA_DIR}/assets")
