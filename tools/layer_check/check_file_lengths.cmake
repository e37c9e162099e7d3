# Fails when a source file of src/ runs over 1,000 lines, listing each with
# its length: a file that long holds more than one job and is split by
# responsibility (a page's sections, a repository's table families, a view's
# input handling versus its painting), not by line count.
# Run as: cmake -DSOURCE_DIR=<src> [-DLIMIT=<lines>] -P check_file_lengths.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
if(NOT LIMIT)
  set(LIMIT 1000)
endif()

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT sources)
set(long "")
foreach(source IN LISTS sources)
  # Every line counts, blank ones too, as an editor shows them.
  file(READ "${SOURCE_DIR}/${source}" text)
  string(REGEX MATCHALL "\n" breaks "${text}")
  list(LENGTH breaks lines)
  if(NOT text MATCHES "\n$" AND NOT text STREQUAL "")
    math(EXPR lines "${lines} + 1")
  endif()
  if(lines GREATER LIMIT)
    list(APPEND long "${source} (${lines} lines)")
  endif()
endforeach()

if(long)
  list(JOIN long "\n  " text)
  message(FATAL_ERROR "Source files over ${LIMIT} lines; split them by responsibility:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "No source file of ${SOURCE_DIR} runs over ${LIMIT} lines (${count} files)")
