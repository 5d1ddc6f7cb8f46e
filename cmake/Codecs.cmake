# The image codecs as codecs::jpeg, codecs::tiff and codecs::png. For Windows they are static
# libraries cross-built from Debian's sources by tools/build-codecs.sh as a step of the build
# (cmake/DebSource.cmake); natively they are Debian's -dev packages.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/DebSource.cmake)
  fctl_deb_source_build(codecs
      SCRIPT ${PROJECT_SOURCE_DIR}/tools/build-codecs.sh
      PACKAGES libjpeg-turbo tiff libpng1.6
      OUTPUTS lib/libjpeg.a lib/libtiff.a lib/libpng16.a
              include/jpeglib.h include/jconfig.h include/jmorecfg.h include/jerror.h
              include/tiff.h include/tiffio.h include/tiffconf.h include/tiffvers.h
              include/png.h include/pngconf.h include/pnglibconf.h)
  find_library(FCTL_MINGW_ZLIB NAMES libz.a REQUIRED)
  fctl_deb_source_import(codecs::jpeg codecs libjpeg.a)
  fctl_deb_source_import(codecs::tiff codecs libtiff.a)
  fctl_deb_source_import(codecs::png codecs libpng16.a ${FCTL_MINGW_ZLIB})
else()
  find_package(JPEG REQUIRED)
  find_package(TIFF REQUIRED)
  find_package(PNG REQUIRED)
  add_library(codecs::jpeg ALIAS JPEG::JPEG)
  add_library(codecs::tiff ALIAS TIFF::TIFF)
  add_library(codecs::png ALIAS PNG::PNG)
endif()
