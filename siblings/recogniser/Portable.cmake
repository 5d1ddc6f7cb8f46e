# What the engine stand-ins' recogniser does free of Windows: pages from BMP blocks, the
# documents written from the text. Built natively too.
add_library(recogniser_portable STATIC ${CMAKE_CURRENT_LIST_DIR}/PageImage.cpp ${CMAKE_CURRENT_LIST_DIR}/TextDocument.cpp)
target_include_directories(recogniser_portable PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
