# The MAPI stand-in's message writer, free of Windows: the native build tests it too.
add_library(mapi_portable STATIC ${CMAKE_CURRENT_LIST_DIR}/MimeMessage.cpp)
target_include_directories(mapi_portable PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
