# The Windows download: a zip with the two programs, a read-me for Windows
# users and the sample tracks, named after the project's version.
# `cpack --config <build>/CPackConfig.cmake` makes it (scripts/package-windows).
foreach(program strutwise vk-strutwise)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION .)
  endif()
endforeach()
# The read-me's title holds the version, so its underline is made to fit.
# CRLF line ends, as Notepad expects.
set(VK_README_TITLE "VK-Strutwise ${PROJECT_VERSION} for Windows (64-bit)")
string(LENGTH "${VK_README_TITLE}" title_length)
string(REPEAT "=" ${title_length} VK_README_UNDERLINE)
configure_file(${PROJECT_SOURCE_DIR}/packaging/README-Windows.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples FILES_MATCHING PATTERN "*.vktrack")

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME VK-Strutwise)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME VK-Strutwise-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)  # the symbols would double the download
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_SOURCE_DIR}/dist)
include(CPack)
