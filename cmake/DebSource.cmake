# Libraries built from Debian's source packages as a step of the build, inside the build
# tree. tools/install-deps.sh fetches each package into /var/cache/fctl-deb-src/PACKAGE/;
# configure only reads the versions there. The step (tools/deb-src-build.sh) unpacks them
# and runs SCRIPT, which is called as
#   bash SCRIPT SRC WORK INSTALL TOOLCHAIN [PREFIX...]
# and builds SRC/PACKAGE for each package into INSTALL; each PREFIX is the INSTALL of a set it
# builds on (AFTER). It reruns only when its key changes: the packages' versions, SCRIPT, the
# step's own script, the toolchain file and the keys of the sets it builds on.
set(FCTL_DEB_SRC_CACHE /var/cache/fctl-deb-src CACHE PATH "Debian source packages fetched by tools/install-deps.sh")

# fctl_deb_source_build(NAME SCRIPT script PACKAGES package... OUTPUTS file... [AFTER name...])
# OUTPUTS are the files SCRIPT installs, relative to INSTALL (${CMAKE_BINARY_DIR}/NAME/install).
# Defines the target NAME_build.
function(fctl_deb_source_build name)
    cmake_parse_arguments(D "" "SCRIPT" "PACKAGES;OUTPUTS;AFTER" ${ARGN})
    set(driver ${PROJECT_SOURCE_DIR}/tools/deb-src-build.sh)
    file(SHA256 ${D_SCRIPT} script_hash)
    file(SHA256 ${driver} driver_hash)
    file(SHA256 ${CMAKE_TOOLCHAIN_FILE} toolchain_hash)
    set(key_text "${script_hash} ${driver_hash} ${toolchain_hash}")
    # An edit of either script reconfigures, which makes the key anew.
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${D_SCRIPT} ${driver})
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
    string(SHA256 key "${key_text}")
    set_property(GLOBAL PROPERTY FCTL_DEB_SOURCE_KEY_${name} ${key})
    list(JOIN prefixes ":" prefixes)

    set(root ${CMAKE_BINARY_DIR}/${name})
    set(outputs "")
    foreach(output IN LISTS D_OUTPUTS)
        list(APPEND outputs ${root}/install/${output})
    endforeach()
    list(JOIN versions ", " versions)
    add_custom_command(OUTPUT ${root}/stamp
        BYPRODUCTS ${outputs}
        COMMAND bash ${driver} ${root} ${key} ${D_SCRIPT} ${CMAKE_TOOLCHAIN_FILE} "${prefixes}" ${dscs}
        DEPENDS ${driver} ${D_SCRIPT} ${CMAKE_TOOLCHAIN_FILE} ${dscs} ${after_stamps}
        COMMENT "Building ${versions} from Debian's sources"
        VERBATIM)
    add_custom_target(${name}_build DEPENDS ${root}/stamp)
    foreach(before IN LISTS D_AFTER)
        add_dependencies(${name}_build ${before}_build)
    endforeach()
    # Imported targets name their include folder, which must exist before the step has run.
    file(MAKE_DIRECTORY ${root}/install/include)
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
