# The OmniPage stand-in's Windows-free part (its settings and block records), which the
# native build compiles and tests too.
add_library(omnipage_portable STATIC ${CMAKE_CURRENT_LIST_DIR}/EngineSettings.cpp)
target_include_directories(omnipage_portable PUBLIC ${CMAKE_CURRENT_LIST_DIR}/.. ${PROJECT_SOURCE_DIR}/include)
