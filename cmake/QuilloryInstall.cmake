# Installs the product the way a Linux desktop finds it, and packs that
# install into a .deb:
#   lib/quillory/Quillory         the host, which loads "data/app.so" beside itself
#   lib/quillory/data/            the application library and its assets
#   bin/quillory                  a link to the host (the host resolves it to its own folder)
#   share/applications, share/icons/hicolor, share/metainfo: the menu entry,
#   the icons rendered from the logo, the AppStream description.
# The installed product writes only to the user's own folders, never here.
# Expects QUILLORY_APP_ID and the targets Quillory and app.

set(QUILLORY_INSTALL_HOME "lib/quillory")
set(QUILLORY_LOGO "${CMAKE_SOURCE_DIR}/assets/brand/quillory-logo.svg")
set(QUILLORY_ICON_SIZES 48 128 256)

add_executable(app_icon_builder ${CMAKE_SOURCE_DIR}/tools/app_icon/app_icon_builder.cpp)
target_link_libraries(app_icon_builder PRIVATE Qt6::Gui Qt6::Svg quillory_warnings)

set(QUILLORY_ICON_DIR "${CMAKE_BINARY_DIR}/icons/hicolor")
set(QUILLORY_ICON_FILES "")
foreach(size IN LISTS QUILLORY_ICON_SIZES)
  list(APPEND QUILLORY_ICON_FILES "${QUILLORY_ICON_DIR}/${size}x${size}/apps/${QUILLORY_APP_ID}.png")
endforeach()
add_custom_command(OUTPUT ${QUILLORY_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:app_icon_builder> ${QUILLORY_LOGO} ${QUILLORY_APP_ID} ${QUILLORY_ICON_DIR} ${QUILLORY_ICON_SIZES}
  DEPENDS ${QUILLORY_LOGO} app_icon_builder
  COMMENT "Rendering the application icons")
add_custom_target(app_icons ALL DEPENDS ${QUILLORY_ICON_FILES})

configure_file(${CMAKE_SOURCE_DIR}/packaging/linux/${QUILLORY_APP_ID}.metainfo.xml
  ${CMAKE_BINARY_DIR}/packaging/${QUILLORY_APP_ID}.metainfo.xml @ONLY)

install(TARGETS Quillory RUNTIME DESTINATION ${QUILLORY_INSTALL_HOME})
install(TARGETS app LIBRARY DESTINATION ${QUILLORY_INSTALL_HOME}/data)
install(DIRECTORY ${QUILLORY_DATA_DIR}/assets DESTINATION ${QUILLORY_INSTALL_HOME}/data)
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK ../${QUILLORY_INSTALL_HOME}/Quillory \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/quillory\" SYMBOLIC)
")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/${QUILLORY_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${QUILLORY_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${QUILLORY_ICON_DIR} DESTINATION share/icons)
install(FILES ${QUILLORY_LOGO} DESTINATION share/icons/hicolor/scalable/apps RENAME ${QUILLORY_APP_ID}.svg)

# `cpack -G DEB` in the build folder. The libraries come from the binaries'
# own links; the rest are what runs without being linked: Qt's picture and
# translation plug-ins, xdg-utils that opens addresses in the browser, and a
# keyring for the secure store.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "quillory")
set(CPACK_PACKAGE_VENDOR "Quillory")
set(CPACK_PACKAGE_CONTACT "Quillory <support@quillory.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Writing workbench for long-form fiction")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "editors")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quillory.app")
include(CPack)
