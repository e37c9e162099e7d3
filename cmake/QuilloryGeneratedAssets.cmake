# Assets the build adds to "data/assets" after the source assets are copied:
# font files from Debian packages (installed by scripts/setup), the icon font
# among them, the font preview pictures drawn from them, and the background
# pictures and the cover catalogues.
# Expects QUILLORY_ASSET_STAMP (the copy of the source assets) and app_core.

find_package(Qt6 6.4 REQUIRED COMPONENTS Svg)

set(QUILLORY_ASSET_OUT ${QUILLORY_DATA_DIR}/assets)

# <file in the asset folder>|<file installed by a package>|<package>
set(QUILLORY_BUNDLED_FONTS
  "fonts/LXGWWenKai-Regular.ttf|/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Regular.ttf|fonts-lxgw-wenkai"
  "fonts/ukai.ttc|/usr/share/fonts/truetype/arphic/ukai.ttc|fonts-arphic-ukai"
  "fonts/DejaVuSerif.ttf|/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf|fonts-dejavu-core"
  "fonts/MaterialIcons-Regular.ttf|/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf|fonts-material-design-icons-iconfont")

set(font_copy_commands "")
set(font_sources "")
foreach(font IN LISTS QUILLORY_BUNDLED_FONTS)
  string(REPLACE "|" ";" parts "${font}")
  list(GET parts 0 target)
  list(GET parts 1 source)
  list(GET parts 2 package)
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "Font file ${source} is missing: install the Debian package ${package} (scripts/setup).")
  endif()
  list(APPEND font_sources "${source}")
  list(APPEND font_copy_commands COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${QUILLORY_ASSET_OUT}/${target}")
endforeach()

set(QUILLORY_FONT_STAMP ${CMAKE_BINARY_DIR}/asset_fonts.stamp)
add_custom_command(OUTPUT ${QUILLORY_FONT_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLORY_ASSET_OUT}/fonts
  ${font_copy_commands}
  COMMAND ${CMAKE_COMMAND} -E touch ${QUILLORY_FONT_STAMP}
  DEPENDS ${QUILLORY_ASSET_STAMP} ${font_sources}
  COMMENT "Copying bundled fonts")

add_executable(font_preview_builder ${CMAKE_SOURCE_DIR}/tools/font_previews/font_preview_builder.cpp)
target_link_libraries(font_preview_builder PRIVATE app_core Qt6::Svg quillory_warnings)
add_executable(background_texture_builder
  ${CMAKE_SOURCE_DIR}/tools/background_textures/background_texture_builder.cpp)
target_link_libraries(background_texture_builder PRIVATE Qt6::Gui quillory_warnings)

set(QUILLORY_PREVIEW_STAMP ${CMAKE_BINARY_DIR}/asset_font_previews.stamp)
add_custom_command(OUTPUT ${QUILLORY_PREVIEW_STAMP}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:font_preview_builder> ${QUILLORY_ASSET_OUT}
  COMMAND ${CMAKE_COMMAND} -E touch ${QUILLORY_PREVIEW_STAMP}
  DEPENDS ${QUILLORY_FONT_STAMP} font_preview_builder
  COMMENT "Drawing font previews")

set(QUILLORY_BACKGROUND_STAMP ${CMAKE_BINARY_DIR}/asset_backgrounds.stamp)
add_custom_command(OUTPUT ${QUILLORY_BACKGROUND_STAMP}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:background_texture_builder>
          ${QUILLORY_ASSET_OUT}/cover/legacy/images/cover/novel-backgrounds/readest
  COMMAND ${CMAKE_COMMAND} -E touch ${QUILLORY_BACKGROUND_STAMP}
  DEPENDS ${QUILLORY_ASSET_STAMP} background_texture_builder
  COMMENT "Painting background pictures")

# The built-in cover catalogues; icon names come from the icon font's package.
set(QUILLORY_ICON_NAME_LIST
  /usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss)
if(NOT EXISTS "${QUILLORY_ICON_NAME_LIST}")
  message(FATAL_ERROR "${QUILLORY_ICON_NAME_LIST} is missing: install the Debian package fonts-material-design-icons-iconfont (scripts/setup).")
endif()
add_executable(cover_catalogue_builder ${CMAKE_SOURCE_DIR}/tools/cover_catalogues/cover_catalogue_builder.cpp)
target_link_libraries(cover_catalogue_builder PRIVATE app_core quillory_warnings)

set(QUILLORY_CATALOGUE_STAMP ${CMAKE_BINARY_DIR}/asset_cover_catalogues.stamp)
add_custom_command(OUTPUT ${QUILLORY_CATALOGUE_STAMP}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:cover_catalogue_builder> ${QUILLORY_ASSET_OUT} ${QUILLORY_ICON_NAME_LIST}
  COMMAND ${CMAKE_COMMAND} -E touch ${QUILLORY_CATALOGUE_STAMP}
  DEPENDS ${QUILLORY_FONT_STAMP} ${QUILLORY_PREVIEW_STAMP} ${QUILLORY_ICON_NAME_LIST} cover_catalogue_builder
  COMMENT "Writing the cover catalogues")

# Everything in "data/assets"; tests that read assets depend on it.
add_custom_target(app_generated_assets
  DEPENDS ${QUILLORY_FONT_STAMP} ${QUILLORY_PREVIEW_STAMP} ${QUILLORY_BACKGROUND_STAMP}
  ${QUILLORY_CATALOGUE_STAMP})
add_dependencies(app app_generated_assets)
