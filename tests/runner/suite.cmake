# The host's tests load tiny stand-ins for the application library.
target_link_libraries(${QUILLORY_SUITE_TARGET} PRIVATE quillory_host)

foreach(variant IN ITEMS fake_app fake_app_no_entry)
  add_library(quillory_${variant} MODULE ${CMAKE_CURRENT_LIST_DIR}/fake_app/fake_app.cpp)
  target_link_libraries(quillory_${variant} PRIVATE Qt6::Widgets quillory_host_interface)
  set_target_properties(quillory_${variant} PROPERTIES AUTOMOC OFF)
  add_dependencies(${QUILLORY_SUITE_TARGET} quillory_${variant})
endforeach()
target_compile_definitions(quillory_fake_app_no_entry PRIVATE FAKE_APP_WITHOUT_ENTRY)
# The real library with a typist inside, for the tests that type into the
# real product (and the stop benchmark).
add_library(quillory_driven_app MODULE ${CMAKE_CURRENT_LIST_DIR}/driven_app/driven_app.cpp)
target_link_libraries(quillory_driven_app PRIVATE Qt6::Widgets Qt6::Test quillory_host_interface)
set_target_properties(quillory_driven_app PROPERTIES AUTOMOC OFF)
add_dependencies(${QUILLORY_SUITE_TARGET} quillory_driven_app)
add_dependencies(${QUILLORY_SUITE_TARGET} Quillory)
# One process test runs the host on the real library and reads its database after.
add_dependencies(${QUILLORY_SUITE_TARGET} app)
target_link_libraries(${QUILLORY_SUITE_TARGET} PRIVATE SQLite::SQLite3)

# Twenty-odd real starts and stops of the product on fresh profiles.
set(QUILLORY_SUITE_TIMEOUT 1200)
