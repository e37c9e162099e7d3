# The tour walks a 1280 x 720 screen, the smallest a writer is expected to use.
set(QUILLORY_SUITE_PLATFORM "offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/app/tour/screen_1280x720.json")
# The legacy archive step builds its old backup with the archive fixtures.
target_link_libraries(${QUILLORY_SUITE_TARGET} PRIVATE QuaZip::QuaZip)
# It walks every page of the product in turn, one window after another, so it
# runs minutes where a suite runs seconds; under load it needs more than the
# default limit.
set(QUILLORY_SUITE_TIMEOUT 900)
