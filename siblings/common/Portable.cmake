# What the stand-ins share that is free of Windows: built natively too.
add_library(standin_text STATIC ${CMAKE_CURRENT_LIST_DIR}/StandInText.cpp)
target_include_directories(standin_text PUBLIC ${CMAKE_CURRENT_LIST_DIR}/.. ${PROJECT_SOURCE_DIR}/include)
