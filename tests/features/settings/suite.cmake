# The data management tests build packages of their own, broken ones too.
target_link_libraries(${QUILLORY_SUITE_TARGET} PRIVATE QuaZip::QuaZip)
