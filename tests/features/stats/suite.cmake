# The chart tests read the built chart's axes and series.
target_link_libraries(${QUILLORY_SUITE_TARGET} PRIVATE Qt6::Charts)
