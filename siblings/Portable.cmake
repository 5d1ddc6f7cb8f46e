# The stand-ins' Windows-free parts, in both builds: the shared texts, the data-control
# stand-in's settings parser and call-log texts, the virtual scanner's pages and settings,
# the OCR engine stand-in's settings, the MAPI stand-in's message writer, the engines' page
# reading and document writing.
# They see include/ and siblings/ only.
include(${CMAKE_CURRENT_LIST_DIR}/common/Portable.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ksqddctl/Portable.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/scanner/Portable.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/omnipage/Portable.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/mapi/Portable.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/recogniser/Portable.cmake)
