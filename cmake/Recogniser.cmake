# Leptonica and Tesseract for the OCR engine stand-ins, as recogniser::tesseract: static
# libraries cross-built by tools/build-recogniser.sh from the Debian source packages that
# tools/install-deps.sh fetched into /var/cache/fctl-deb-src. A build step, not a configure
# one: it runs when a target that links the recogniser is built, and again only when the
# sources' versions, the script, its mutex header or the toolchain file change. The English
# model comes from Debian's tesseract-ocr-eng, copied into bin/tessdata.
set(recogniser_dir ${CMAKE_BINARY_DIR}/recogniser)
set(recogniser_install ${recogniser_dir}/install)
set(FCTL_DEB_SRC /var/cache/fctl-deb-src)
set(recogniser_sources)
foreach(package leptonlib tesseract)
  file(GLOB dsc ${FCTL_DEB_SRC}/${package}/*.dsc)
  if(NOT dsc)
    message(FATAL_ERROR "no sources of ${package} in ${FCTL_DEB_SRC}/${package}: run tools/install-deps.sh")
  endif()
  list(APPEND recogniser_sources ${dsc})
endforeach()
set(recogniser_libs ${recogniser_install}/lib/libtesseract53.a ${recogniser_install}/lib/libleptonica-1.82.0.a)
add_custom_command(
    OUTPUT ${recogniser_install}/recogniser.stamp
    BYPRODUCTS ${recogniser_libs}
    COMMAND bash ${PROJECT_SOURCE_DIR}/tools/build-recogniser.sh ${recogniser_dir}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/build-recogniser.sh ${PROJECT_SOURCE_DIR}/tools/recogniser/std_mutex.h
            ${PROJECT_SOURCE_DIR}/cmake/mingw-i686.cmake ${recogniser_sources}
    COMMENT "Cross-building Leptonica and Tesseract (once)"
    USES_TERMINAL)

find_file(FCTL_ENGLISH_MODEL eng.traineddata PATHS /usr/share/tesseract-ocr/5/tessdata /usr/share/tesseract-ocr/4.00/tessdata
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT FCTL_ENGLISH_MODEL)
  message(FATAL_ERROR "no eng.traineddata (Debian's tesseract-ocr-eng): run tools/install-deps.sh")
endif()
add_custom_command(
    OUTPUT ${FCTL_BIN_DIR}/tessdata/eng.traineddata
    COMMAND ${CMAKE_COMMAND} -E copy ${FCTL_ENGLISH_MODEL} ${FCTL_BIN_DIR}/tessdata/eng.traineddata
    DEPENDS ${FCTL_ENGLISH_MODEL})
add_custom_target(recogniser_build DEPENDS ${recogniser_install}/recogniser.stamp
                  ${FCTL_BIN_DIR}/tessdata/eng.traineddata)

# The include folder must exist when CMake generates, before the first build fills it.
file(MAKE_DIRECTORY ${recogniser_install}/include)
add_library(recogniser_leptonica STATIC IMPORTED)
set_target_properties(recogniser_leptonica PROPERTIES IMPORTED_LOCATION ${recogniser_install}/lib/libleptonica-1.82.0.a)
add_library(recogniser::tesseract STATIC IMPORTED)
set_target_properties(recogniser::tesseract PROPERTIES
    IMPORTED_LOCATION ${recogniser_install}/lib/libtesseract53.a
    INTERFACE_INCLUDE_DIRECTORIES ${recogniser_install}/include
    INTERFACE_LINK_LIBRARIES "recogniser_leptonica;ws2_32")
