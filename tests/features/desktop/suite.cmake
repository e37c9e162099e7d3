# The hand-off dialog's test reads its QR code back with zbar.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZBAR REQUIRED IMPORTED_TARGET zbar)
target_link_libraries(${QUILLORY_SUITE_TARGET} PRIVATE PkgConfig::ZBAR)
