# Leptonica and Tesseract for the OCR engine stand-ins, as recogniser::tesseract: static
# libraries cross-built from Debian's sources by tools/build-recogniser.sh as a step of the
# build (cmake/DebSource.cmake) that only what links them waits for. The English model comes
# from Debian's tesseract-ocr-eng, copied into bin/tessdata along with them.
include(${CMAKE_CURRENT_LIST_DIR}/DebSource.cmake)
fctl_deb_source_build(recogniser
    SCRIPT ${PROJECT_SOURCE_DIR}/tools/build-recogniser.sh
    PACKAGES leptonlib tesseract
    INPUTS ${PROJECT_SOURCE_DIR}/tools/recogniser/std_mutex.h
    WIN32_THREADS
    OUTPUTS lib/libleptonica-1.82.0.a lib/libtesseract53.a
            include/leptonica/allheaders.h include/tesseract/baseapi.h)
fctl_deb_source_import(recogniser_leptonica recogniser libleptonica-1.82.0.a)
fctl_deb_source_import(recogniser::tesseract recogniser libtesseract53.a recogniser_leptonica ws2_32)

find_file(FCTL_ENGLISH_MODEL eng.traineddata PATHS /usr/share/tesseract-ocr/5/tessdata /usr/share/tesseract-ocr/4.00/tessdata
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT FCTL_ENGLISH_MODEL)
  message(FATAL_ERROR "no eng.traineddata (Debian's tesseract-ocr-eng): run tools/install-deps.sh")
endif()
add_custom_command(
    OUTPUT ${FCTL_BIN_DIR}/tessdata/eng.traineddata
    COMMAND ${CMAKE_COMMAND} -E copy ${FCTL_ENGLISH_MODEL} ${FCTL_BIN_DIR}/tessdata/eng.traineddata
    DEPENDS ${FCTL_ENGLISH_MODEL})
add_custom_target(recogniser_model DEPENDS ${FCTL_BIN_DIR}/tessdata/eng.traineddata)
add_dependencies(recogniser::tesseract recogniser_model)
