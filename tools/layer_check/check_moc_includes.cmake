# Fails when a header of src/ declares a Q_OBJECT class and its .cpp does
# not include the moc output ("moc_<name>.cpp"): each class's meta-object
# code then compiles with its own source, not in one catch-all unit.
# Run as: cmake -DSOURCE_DIR=<src> -P check_moc_includes.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

file(GLOB_RECURSE headers "${SOURCE_DIR}/*.h")
set(missing "")
foreach(header IN LISTS headers)
  file(STRINGS "${header}" declares REGEX "^[ \t]*Q_(OBJECT|GADGET)")
  if(NOT declares)
    continue()
  endif()
  get_filename_component(name "${header}" NAME_WE)
  get_filename_component(folder "${header}" DIRECTORY)
  set(source "${folder}/${name}.cpp")
  set(includes "")
  if(EXISTS "${source}")
    file(STRINGS "${source}" includes REGEX "^#include \"moc_${name}\\.cpp\"")
  endif()
  if(NOT includes)
    file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
    list(APPEND missing "${shown} (#include \"moc_${name}.cpp\")")
  endif()
endforeach()

if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "These sources do not include their moc output:\n  ${text}")
endif()
