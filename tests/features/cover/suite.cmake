# The shipped catalogue is checked against the built assets.
add_dependencies(${QUILLORY_SUITE_TARGET} app_generated_assets)
