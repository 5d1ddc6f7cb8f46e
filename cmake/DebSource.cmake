# Libraries built from Debian's source packages as a step of the build, inside the build
# tree. tools/install-deps.sh fetches each package into /var/cache/fctl-deb-src/PACKAGE/;
# configure only reads the versions there. The step (tools/deb-src-build.sh) unpacks them
# and runs SCRIPT, which is called as
#   bash SCRIPT SRC WORK INSTALL TOOLCHAIN [PREFIX...]
# and builds SRC/PACKAGE for each package into INSTALL; each PREFIX is the INSTALL of a set it
# builds on (AFTER). TOOLCHAIN wraps this build's toolchain file so that what INSTALL and each
# PREFIX hold is found. The step reruns only when its key changes: the packages' versions,
# SCRIPT, the step's own script, the toolchain, the INPUTS and the keys of the sets it builds on.
set(FCTL_DEB_SRC_CACHE /var/cache/fctl-deb-src CACHE PATH "Debian source packages fetched by tools/install-deps.sh")

# fctl_deb_source_build(NAME SCRIPT script PACKAGES package... OUTPUTS file... [AFTER name...]
#                       [INPUTS file...] [WIN32_THREADS])
# OUTPUTS are the files SCRIPT installs, relative to INSTALL (${CMAKE_BINARY_DIR}/NAME/install).
# INPUTS are further files SCRIPT reads. WIN32_THREADS compiles with the win32-threads twins of
# the compilers, for libraries linked into DLLs that use that runtime (cmake/DllRuntime.cmake).
# Defines the target NAME_build.
function(fctl_deb_source_build name)
    cmake_parse_arguments(D "WIN32_THREADS" "SCRIPT" "PACKAGES;OUTPUTS;AFTER;INPUTS" ${ARGN})
    set(driver ${PROJECT_SOURCE_DIR}/tools/deb-src-build.sh)
    # What the step runs, as SCRIPT sources the CMake builder.
    set(scripts ${D_SCRIPT} ${driver} ${PROJECT_SOURCE_DIR}/tools/deb-src-cmake.sh ${D_INPUTS})
    set(key_text "")
    foreach(file IN ITEMS ${scripts} ${CMAKE_TOOLCHAIN_FILE})
        file(SHA256 ${file} hash)
        string(APPEND key_text "${hash} ")
    endforeach()
    # An edit of any of them reconfigures, which makes the key anew.
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${scripts})
    set(dscs "")
    set(versions "")
    foreach(package IN LISTS D_PACKAGES)
        set(dir ${FCTL_DEB_SRC_CACHE}/${package})
        file(GLOB found LIST_DIRECTORIES false ${dir}/${package}_*.dsc)
        if(NOT found)
            message(FATAL_ERROR "No Debian sources of ${package} in ${dir}: run tools/install-deps.sh (as root) first")
        endif()
        # Of several versions the newest.
        list(SORT found COMPARE NATURAL ORDER DESCENDING)
        list(GET found 0 dsc)
        file(STRINGS ${dsc} version REGEX "^Version: " LIMIT_COUNT 1)
        string(REPLACE "Version: " "" version "${version}")
        list(APPEND dscs ${dsc})
        list(APPEND versions "${package} ${version}")
        string(APPEND key_text " ${package}=${version}")
        # A fetch of another version reconfigures.
        set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dir})
    endforeach()
    set(prefixes "")
    set(after_stamps "")
    foreach(before IN LISTS D_AFTER)
        get_property(before_key GLOBAL PROPERTY FCTL_DEB_SOURCE_KEY_${before})
        if(NOT before_key)
            message(FATAL_ERROR "fctl_deb_source_build(${name}): AFTER ${before}, which is not defined (yet)")
        endif()
        string(APPEND key_text " ${before}=${before_key}")
        list(APPEND prefixes ${CMAKE_BINARY_DIR}/${before}/install)
        list(APPEND after_stamps ${CMAKE_BINARY_DIR}/${before}/stamp)
    endforeach()
    set(root ${CMAKE_BINARY_DIR}/${name})
    set(toolchain ${root}/toolchain.cmake)
    fctl_deb_source_toolchain(${toolchain} ${D_WIN32_THREADS} ${root}/install ${prefixes})
    file(SHA256 ${toolchain} toolchain_hash)
    string(SHA256 key "${key_text}${toolchain_hash}")
    set_property(GLOBAL PROPERTY FCTL_DEB_SOURCE_KEY_${name} ${key})
    list(JOIN prefixes ":" prefixes)

    set(outputs "")
    foreach(output IN LISTS D_OUTPUTS)
        list(APPEND outputs ${root}/install/${output})
    endforeach()
    list(JOIN versions ", " versions)
    add_custom_command(OUTPUT ${root}/stamp
        BYPRODUCTS ${outputs}
        COMMAND bash ${driver} ${root} ${key} ${D_SCRIPT} ${toolchain} "${prefixes}" ${dscs}
        DEPENDS ${scripts} ${CMAKE_TOOLCHAIN_FILE} ${toolchain} ${dscs} ${after_stamps}
        COMMENT "Building ${versions} from Debian's sources"
        VERBATIM)
    add_custom_target(${name}_build DEPENDS ${root}/stamp)
    foreach(before IN LISTS D_AFTER)
        add_dependencies(${name}_build ${before}_build)
    endforeach()
    # Imported targets name their include folder, which must exist before the step has run.
    file(MAKE_DIRECTORY ${root}/install/include)
endfunction()

# fctl_deb_source_toolchain(FILE WIN32_THREADS ROOT...) writes the toolchain file of a step:
# this build's, with each ROOT under the find root, and the win32-threads compilers if
# WIN32_THREADS. Written only when it changes, so that a reconfigure does not run the step.
function(fctl_deb_source_toolchain file win32_threads)
    set(content "include(${CMAKE_TOOLCHAIN_FILE})\n")
    if(win32_threads)
        foreach(lang C CXX)
            string(REGEX REPLACE "-posix$" "-win32" compiler "${CMAKE_${lang}_COMPILER}")
            if(compiler STREQUAL CMAKE_${lang}_COMPILER OR NOT EXISTS ${compiler})
                message(FATAL_ERROR "no win32-threads twin of ${CMAKE_${lang}_COMPILER}")
            endif()
            string(APPEND content "set(CMAKE_${lang}_COMPILER ${compiler})\n")
        endforeach()
    endif()
    list(JOIN ARGN " " roots)
    string(APPEND content "list(APPEND CMAKE_FIND_ROOT_PATH ${roots})\n")
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
endfunction()

# fctl_deb_source_import(TARGET NAME LIBRARY [link item...])
# TARGET: a static library NAME's step installs as INSTALL/lib/LIBRARY, with INSTALL/include.
function(fctl_deb_source_import target name library)
    set(prefix ${CMAKE_BINARY_DIR}/${name}/install)
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES
        IMPORTED_LOCATION ${prefix}/lib/${library}
        INTERFACE_INCLUDE_DIRECTORIES ${prefix}/include
        INTERFACE_LINK_LIBRARIES "${ARGN}")
    add_dependencies(${target} ${name}_build)
endfunction()
