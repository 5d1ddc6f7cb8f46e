# The stand-in's Windows-free part, which the native build compiles and tests too.
add_library(ksqddctl_portable STATIC
    ${CMAKE_CURRENT_LIST_DIR}/SettingsFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CallText.cpp
)
target_include_directories(ksqddctl_portable PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(ksqddctl_portable PUBLIC standin_text)
