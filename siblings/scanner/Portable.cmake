# The virtual scanner's Windows-free part (pages, its BMP files, settings), which the native
# build compiles and tests too.
add_library(scanner_portable STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ScannerBmp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScannerDocument.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScannerPages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScannerSettings.cpp
)
target_include_directories(scanner_portable PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(scanner_portable PUBLIC standin_text)
