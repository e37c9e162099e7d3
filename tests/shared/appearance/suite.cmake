# These tests read the built assets (fonts, previews, background pictures).
add_dependencies(${QUILLORY_SUITE_TARGET} app_generated_assets)
