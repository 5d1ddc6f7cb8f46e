# The virtual scanner's Windows-free part (pages, settings): included from src/ so the native
# build compiles and tests it.
add_library(scanner_portable STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ScannerPages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScannerSettings.cpp
)
target_include_directories(scanner_portable PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(scanner_portable PUBLIC fctl_imaging ksqddctl_portable)
