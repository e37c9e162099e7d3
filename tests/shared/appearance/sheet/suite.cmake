# These tests draw the built background pictures and font previews.
add_dependencies(${QUILLORY_SUITE_TARGET} app_generated_assets)
