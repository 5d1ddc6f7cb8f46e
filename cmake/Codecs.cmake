# The image codecs as codecs::jpeg, codecs::tiff and codecs::png. For Windows they are static
# libraries cross-built from Debian's sources by tools/build-codecs.sh into the build tree
# (once; later configures find them there); natively they are Debian's -dev packages.
if(WIN32)
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/tools/build-codecs.sh ${CMAKE_BINARY_DIR}
                  RESULT_VARIABLE codecs_result)
  if(NOT codecs_result EQUAL 0)
    message(FATAL_ERROR "tools/build-codecs.sh failed (${codecs_result})")
  endif()
  set(codecs_dir ${CMAKE_BINARY_DIR}/codecs/install)
  find_library(FCTL_MINGW_ZLIB NAMES libz.a REQUIRED)

  function(fctl_import_codec name library)
    add_library(codecs::${name} STATIC IMPORTED)
    set_target_properties(codecs::${name} PROPERTIES
        IMPORTED_LOCATION ${codecs_dir}/lib/${library}
        INTERFACE_INCLUDE_DIRECTORIES ${codecs_dir}/include
        INTERFACE_LINK_LIBRARIES "${ARGN}")
  endfunction()
  fctl_import_codec(jpeg libjpeg.a)
  fctl_import_codec(tiff libtiff.a)
  fctl_import_codec(png libpng16.a ${FCTL_MINGW_ZLIB})
else()
  find_package(JPEG REQUIRED)
  find_package(TIFF REQUIRED)
  find_package(PNG REQUIRED)
  add_library(codecs::jpeg ALIAS JPEG::JPEG)
  add_library(codecs::tiff ALIAS TIFF::TIFF)
  add_library(codecs::png ALIAS PNG::PNG)
endif()
