# These tests read the built assets (fonts, previews, background pictures)
# and write their screenshots into the build folder.
add_dependencies(${QUILLORY_SUITE_TARGET} app_generated_assets)
# The font previews are drawn back to check them.
find_package(Qt6 6.4 REQUIRED COMPONENTS Svg)
target_link_libraries(${QUILLORY_SUITE_TARGET} PRIVATE Qt6::Svg)
