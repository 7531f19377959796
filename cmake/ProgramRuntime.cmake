# The program's own runtime: a target with VELLAMOR_STATIC_RUNTIME set (the `vellamor`
# executable) links simdjson from its source and libstdc++ and libgcc statically, so a
# headless start maps and relocates only libc and libm. Everything else (the tests, the
# window's module, which Qt ties to the shared libstdc++) links the shared libraries.
#
# Debian has no static simdjson: scripts/setup.sh fetches the source Debian builds its
# package from into VELLAMOR_SOURCE_CACHE. It is used only when its SHA-256 is the pinned one
# and its header is byte for byte the installed one the core compiles against; otherwise the
# program links the shared libraries, and says so here.
#
# Sets vellamor_simdjson: what the core links for simdjson.
set(VELLAMOR_SIMDJSON_SOURCE simdjson_3.0.1.orig.tar.gz)
set(VELLAMOR_SIMDJSON_SHA256 156b1bc5eb0561b2bd166b46d191fd3d95a3e709cc63761477d3b7aec2b6e9ed)
if(DEFINED ENV{VELLAMOR_SOURCE_CACHE})
  set(source_cache "$ENV{VELLAMOR_SOURCE_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(source_cache "$ENV{XDG_CACHE_HOME}/vellamor-build")
else()
  set(source_cache "$ENV{HOME}/.cache/vellamor-build")
endif()
set(VELLAMOR_SOURCE_CACHE "${source_cache}" CACHE PATH
  "Folder of the fetched sources (scripts/setup.sh)")
unset(source_cache)
option(VELLAMOR_STATIC_RUNTIME
  "Link the program with simdjson from its source and a static libstdc++, when the source is there"
  ON)

set(vellamor_simdjson simdjson::simdjson)
set(VELLAMOR_PROGRAM_RUNTIME_STATIC OFF)
# A function, so that its working variables stay its own.
function(_vellamor_program_runtime)
  set(archive "${VELLAMOR_SOURCE_CACHE}/${VELLAMOR_SIMDJSON_SOURCE}")
  set(why "")
  if(NOT VELLAMOR_STATIC_RUNTIME)
    set(why "VELLAMOR_STATIC_RUNTIME is off")
  elseif(VELLAMOR_SANITIZE OR VELLAMOR_FUZZ)
    # The sanitizers' runtimes expect the shared libstdc++.
    set(why "sanitizer build")
  elseif(NOT EXISTS "${archive}")
    set(why "no ${archive}: run scripts/setup.sh online to fetch it")
  else()
    file(SHA256 "${archive}" digest)
    if(NOT digest STREQUAL VELLAMOR_SIMDJSON_SHA256)
      set(why "${archive} has not the expected SHA-256 ${VELLAMOR_SIMDJSON_SHA256}: not used")
    endif()
  endif()
  if(EXISTS "${archive}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${archive}")
  endif()

  if(why STREQUAL "")
    set(unpacked "${CMAKE_BINARY_DIR}/simdjson-source")
    set(folder "${unpacked}/simdjson-3.0.1/singleheader")
    if(NOT EXISTS "${unpacked}/${VELLAMOR_SIMDJSON_SHA256}")
      file(REMOVE_RECURSE "${unpacked}")
      file(ARCHIVE_EXTRACT INPUT "${archive}" DESTINATION "${unpacked}"
        PATTERNS simdjson-3.0.1/singleheader/simdjson.cpp simdjson-3.0.1/singleheader/simdjson.h)
      file(TOUCH "${unpacked}/${VELLAMOR_SIMDJSON_SHA256}")
    endif()
    get_target_property(installed_includes simdjson::simdjson INTERFACE_INCLUDE_DIRECTORIES)
    find_file(installed_header simdjson.h PATHS ${installed_includes} NO_DEFAULT_PATH NO_CACHE)
    file(SHA256 "${folder}/simdjson.h" source_header)
    if(installed_header)
      file(SHA256 "${installed_header}" installed_digest)
    endif()
    if(NOT installed_header OR NOT source_header STREQUAL installed_digest)
      set(why "its simdjson.h is not the installed ${installed_header}")
    endif()
  endif()

  if(why STREQUAL "")
    add_library(vellamor_simdjson STATIC "${folder}/simdjson.cpp")
    target_include_directories(vellamor_simdjson PRIVATE "${folder}")
    # The installed package's settings, which its header's types depend on.
    get_target_property(definitions simdjson::simdjson INTERFACE_COMPILE_DEFINITIONS)
    if(definitions)
      target_compile_definitions(vellamor_simdjson PUBLIC ${definitions})
    endif()
    target_include_directories(vellamor_simdjson INTERFACE ${installed_includes})
    # Not this project's code: its warnings are not ours to fix.
    target_compile_options(vellamor_simdjson PRIVATE -w)
    set_target_properties(vellamor_simdjson PROPERTIES POSITION_INDEPENDENT_CODE ON)
    set(static_runtime "$<BOOL:$<TARGET_PROPERTY:VELLAMOR_STATIC_RUNTIME>>")
    set(vellamor_simdjson "$<IF:${static_runtime},vellamor_simdjson,simdjson::simdjson>"
      PARENT_SCOPE)
    set(VELLAMOR_PROGRAM_RUNTIME_STATIC ON PARENT_SCOPE)
    message(STATUS "The program links simdjson 3.0.1 from ${archive} and a static libstdc++")
  else()
    message(STATUS "The program links the shared libsimdjson and libstdc++ (${why})")
  endif()
endfunction()
_vellamor_program_runtime()
