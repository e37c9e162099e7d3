# Compiler, warnings, ccache and shared target settings.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_AUTOMOC ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Debug CACHE STRING "Build type" FORCE)
endif()

# Line tables are enough for stack traces and stepping; full debug information
# costs about a third of the compile time and is there on request.
option(QUILLORY_FULL_DEBUG_INFO "Compile with full debug information (-g)" OFF)
if(NOT QUILLORY_FULL_DEBUG_INFO)
  set(CMAKE_CXX_FLAGS_DEBUG "-g1")
endif()
# The level Debian builds its packages at; -O3 compiled a view batch in
# about the same time (76 and 84 s of CPU against 75 and 73 s).
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# Every suite links the whole application, so its debug sections dominate a
# tree's size; compressed, a Debug tree takes a fraction of the disk.
add_compile_options("$<$<CONFIG:Debug>:-gz>")
add_link_options("$<$<CONFIG:Debug>:-gz>")

# Sanitizers, e.g. -DQUILLORY_SANITIZERS=address,undefined, in a folder of
# their own. Coroutine frame lifetimes are faults only AddressSanitizer sees.
# QUILLORY_SANITIZE_SCOPE "all" instruments every target; "model" only the
# model layers (core, data, platform and the features' domain, data and
# application code, which link quillory_sanitized), with everything linked
# against the sanitizer runtimes: instrumenting costs about half again of a
# unit's compile time, and CI instruments the layers that hold the data.
set(QUILLORY_SANITIZERS "" CACHE STRING "Comma-separated -fsanitize= list")
set(QUILLORY_SANITIZE_SCOPE "all" CACHE STRING "Which targets the sanitizers instrument: all or model")
set_property(CACHE QUILLORY_SANITIZE_SCOPE PROPERTY STRINGS all model)
add_library(quillory_sanitized INTERFACE)
if(QUILLORY_SANITIZERS)
  set(quillory_sanitizer_flags "-fsanitize=${QUILLORY_SANITIZERS}" -fno-omit-frame-pointer)
  # Each suite links the whole application, so per-site data decides the size
  # of a sanitizer tree: redzones around every global (the undefined-behaviour
  # checks' own records among them) and a record for every pointer's null and
  # alignment check tripled it, to about 1 GB a suite. A null pointer still
  # stops at the address sanitizer's SEGV report; x86 forgives misalignment.
  if(QUILLORY_SANITIZERS MATCHES "address" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND quillory_sanitizer_flags --param=asan-globals=0)
  endif()
  if(QUILLORY_SANITIZERS MATCHES "undefined")
    list(APPEND quillory_sanitizer_flags -fno-sanitize=alignment,null)
    # Clang 14's function-type check with coverage instrumentation fails to
    # assemble coroutine code ("Cannot represent a difference across sections").
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      list(APPEND quillory_sanitizer_flags -fno-sanitize=function)
    endif()
  endif()
  add_link_options("-fsanitize=${QUILLORY_SANITIZERS}")
  if(QUILLORY_SANITIZE_SCOPE STREQUAL "model")
    target_compile_options(quillory_sanitized INTERFACE ${quillory_sanitizer_flags})
  elseif(QUILLORY_SANITIZE_SCOPE STREQUAL "all")
    add_compile_options(${quillory_sanitizer_flags})
  else()
    message(FATAL_ERROR "QUILLORY_SANITIZE_SCOPE is all or model, not ${QUILLORY_SANITIZE_SCOPE}")
  endif()
endif()

# GCC collects its garbage less often: a test batch took 7 % less CPU for
# 5 % more memory (2.3 GB at most).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(--param=ggc-min-expand=100 --param=ggc-min-heapsize=524288)
endif()

# Sources are compiled in batches: a batch parses its headers once for all its
# files (precompiled headers are on request: QuilloryPrecompiledHeaders.cmake).
# 32 to a batch cost 15 % less CPU than 16 on a cold build, and 64 another
# 16 % less than 32 (two model batches: 37.2 s of CPU against 44.5 s; the 53
# files of the story suite 74.3 s against 100.2 s; bench/README.md), so a
# test suite is one batch; file-local names must then differ across the
# files of a folder.
set(CMAKE_UNITY_BUILD ON)
set(CMAKE_UNITY_BUILD_BATCH_SIZE 64)
# A layer's sources compile while the layers below it are still being
# archived; only the links wait for them.
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)
# moc reads only sources, never a file another target generates, so a
# target's moc need not wait for the libraries it links: the views' moc
# waited two minutes of a two-core build for the model library's archive.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

# lld links a test executable in a fifth of the time of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" QUILLORY_HAS_LLD)
if(QUILLORY_HAS_LLD)
  add_link_options("-fuse-ld=lld")
endif()

find_program(QUILLORY_CCACHE ccache)
if(QUILLORY_CCACHE)
  # Paths below the source root are hashed relative to it, and neither the
  # working folder nor absolute paths (in the debug information, and in
  # __FILE__ of the sources that unity batches include by absolute path)
  # enter the hash, so a clone in another folder reuses the cache.
  set(CMAKE_CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND}" -E env
      "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}"
      "CCACHE_NOHASHDIR=1"
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      "${QUILLORY_CCACHE}")
  add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.")
endif()

# Warnings for our own targets; third-party headers come in as system includes.
add_library(quillory_warnings INTERFACE)
target_compile_options(quillory_warnings INTERFACE
  -Wall -Wextra -Wpedantic
  # GCC only: clang has no locals-only form of the shadowing check (its
  # -Wshadow also flags parameters named like fields, as in copyWith).
  $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  -Wnon-virtual-dtor -Woverloaded-virtual
  -Wno-missing-field-initializers
  # In a unity batch every source but the batch file counts as a header, so
  # file-local types used by coroutine frames would warn in every batch.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
target_compile_definitions(quillory_warnings INTERFACE
  QT_NO_KEYWORDS QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
