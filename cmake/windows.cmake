# What a Windows build adds: Win32 headers in their wide form, the programs'
# icon and version resource, and, when the build runs on Linux, wine to run the
# test programs and GoogleTest, CLI11 and nlohmann-json taken from the host's
# packages.
target_compile_definitions(vk_options INTERFACE
  UNICODE _UNICODE         # the Win32 calls take UTF-16; names are UTF-8 inside
  NOMINMAX                 # keep std::min and std::max usable
  WIN32_LEAN_AND_MEAN      # windows.h without commdlg.h and its clashing macros
  _FILE_OFFSET_BITS=64)    # 64-bit sizes in the C library's file calls

enable_language(RC)
# Gives the program `target` (built as target.exe) the icon of VK-Strutwise
# and a version resource with the project's version and `description`, from
# the one template that both programs share.
function(vk_add_program_resources target description)
  set(VK_PROGRAM ${target})
  set(VK_PROGRAM_DESCRIPTION ${description})
  set(VK_PROGRAM_ICON ${PROJECT_SOURCE_DIR}/app/win32/vk-strutwise.ico)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-program.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/program-resources.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${VK_PROGRAM_ICON})
  target_sources(${target} PRIVATE ${rc})
endfunction()

if(NOT CMAKE_CROSSCOMPILING)
  return()
endif()

# Tests run under wine, in a prefix of this build folder's own that the first
# run prepares (see cmake/wine-run.in).
find_program(VK_WINE wine REQUIRED)
find_program(VK_WINESERVER wineserver REQUIRED)
set(VK_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

# CLI11 and nlohmann-json are header-only: the host's headers serve the cross
# build too. Only their folders are linked into the build tree, so that no
# other host header can reach the cross compiler.
set(VK_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${VK_HOST_HEADERS})
if(NOT TARGET CLI11::CLI11)
  find_path(VK_HOST_CLI11 CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(CREATE_LINK ${VK_HOST_CLI11}/CLI ${VK_HOST_HEADERS}/CLI SYMBOLIC)
  add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
  target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${VK_HOST_HEADERS})
  set(CLI11_FOUND TRUE)
endif()
if(NOT TARGET nlohmann_json::nlohmann_json)
  find_path(VK_HOST_NLOHMANN_JSON nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(CREATE_LINK ${VK_HOST_NLOHMANN_JSON}/nlohmann ${VK_HOST_HEADERS}/nlohmann SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${VK_HOST_HEADERS})
endif()
