# The screenshots show the shipped built-in pictures.
add_dependencies(${QUILLORY_SUITE_TARGET} app_generated_assets)
