# The virtual scanner's Windows-free part (pages, its BMP files, settings), which the native
# build compiles and tests too.
add_library(scanner_portable STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ScannerBmp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScannerDocument.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScannerPages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScannerSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScannerType.cpp
    ${CMAKE_BINARY_DIR}/scanner/ScannerFace.cpp
)
target_include_directories(scanner_portable PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# stb_truetype from Debian's libstb-dev: only its folder, the system headers stay out of the cross build.
find_path(FCTL_STB_DIR stb_truetype.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
target_include_directories(scanner_portable SYSTEM PRIVATE ${FCTL_STB_DIR})
# The typeface, from Debian's fonts-liberation, built into the scanner.
find_file(FCTL_SCANNER_FACE LiberationSerif-Regular.ttf PATHS /usr/share/fonts/truetype/liberation
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/scanner/ScannerFace.cpp
    COMMAND ${CMAKE_COMMAND} -DINPUT=${FCTL_SCANNER_FACE} -DOUTPUT=${CMAKE_BINARY_DIR}/scanner/ScannerFace.cpp
            -DNAME=kScannerFace -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${FCTL_SCANNER_FACE} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake)
target_link_libraries(scanner_portable PUBLIC standin_text)
