# Icons come from appearance::AppIcon. Fails when a source file of src/ draws
# with QPainterPath without being on the list of drawing files, listing each;
# a listed file that no longer draws fails too, so the list stays true.
# Run as: cmake -DSOURCE_DIR=<src> -DALLOWED=<list> -P check_drawn_icons.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT ALLOWED)
  message(FATAL_ERROR "SOURCE_DIR and ALLOWED must be set")
endif()

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
# One path under src/ a line, then "#" and why it draws.
file(STRINGS "${ALLOWED}" lines)
set(allowed "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*$" "" path "${line}")
  string(STRIP "${path}" path)
  if(path)
    list(APPEND allowed "${path}")
  endif()
endforeach()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT sources)
set(unlisted "")
set(drawing "")
foreach(source IN LISTS sources)
  file(READ "${SOURCE_DIR}/${source}" text)
  if(text MATCHES "QPainterPath")
    list(APPEND drawing "${source}")
    if(NOT source IN_LIST allowed)
      list(APPEND unlisted "${source}")
    endif()
  endif()
endforeach()

set(stale "")
foreach(path IN LISTS allowed)
  if(NOT path IN_LIST drawing)
    list(APPEND stale "${path}")
  endif()
endforeach()

if(unlisted OR stale)
  set(report "")
  if(unlisted)
    list(JOIN unlisted "\n  " text)
    string(APPEND report "Source files drawing icons by hand; take the icon from appearance::AppIcon, "
                         "or list the file with the reason its mark is not an icon:\n  ${text}\n")
  endif()
  if(stale)
    list(JOIN stale "\n  " text)
    string(APPEND report "Listed drawing files that no longer draw; remove them from the list:\n  ${text}\n")
  endif()
  message(FATAL_ERROR "${report}")
endif()
list(LENGTH drawing count)
message(STATUS "Every drawing file of ${SOURCE_DIR} is listed (${count} files)")
