# The entry points of each outside module are listed once, as an X-macro in its header in
# include/: X(name, need) for a __cdecl module, X(name, bytes) for a __stdcall one, bytes
# being the argument size the decorated name name@bytes carries. The .def files are read
# out of those lists here, so they cannot drift from what the library binds.

# Sets OUT_VAR to the entries of list MACRO in include/HEADER, each as "name;second".
function(fctl_interface_entries out_var header macro)
    set(path ${PROJECT_SOURCE_DIR}/include/${header})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    file(READ ${path} text)
    string(REGEX MATCH "#define ${macro}\\(X\\)([^\n]*\\\\\n)*[^\n]*" body "${text}")
    string(REGEX MATCHALL "X\\([A-Za-z0-9_]+, *[A-Za-z0-9_]+\\)" items "${body}")
    if(NOT items)
        message(FATAL_ERROR "include/${header} has no entry list ${macro}")
    endif()
    set(entries)
    foreach(item IN LISTS items)
        string(REGEX REPLACE "X\\(([A-Za-z0-9_]+), *([A-Za-z0-9_]+)\\)" "\\1:\\2" entry "${item}")
        list(APPEND entries ${entry})
    endforeach()
    set(${out_var} ${entries} PARENT_SCOPE)
endfunction()

# Writes TARGET.def for LIBRARY from list MACRO of include/HEADER and sets OUT_VAR to its
# path. A stand-in exports the undecorated names (a __stdcall one as name=name@bytes), minus
# those given after WITHOUT; with IMPORTS the file describes the library's imports instead,
# as dlltool -k wants them (name@bytes). Variants lacking one entry point are how the
# library's handling of an incomplete module is tested.
function(fctl_interface_def out_var target)
    cmake_parse_arguments(D "IMPORTS" "LIBRARY;HEADER;LIST" "WITHOUT" ${ARGN})
    fctl_interface_entries(entries ${D_HEADER} ${D_LIST})
    set(names)
    set(lines)
    foreach(entry IN LISTS entries)
        string(REPLACE ":" ";" entry ${entry})
        list(GET entry 0 name)
        list(GET entry 1 second)
        list(APPEND names ${name})
        if(name IN_LIST D_WITHOUT)
            continue()
        endif()
        if(NOT second MATCHES "^[0-9]+$")
            list(APPEND lines ${name})
        elseif(D_IMPORTS)
            list(APPEND lines ${name}@${second})
        else()
            list(APPEND lines ${name}=${name}@${second})
        endif()
    endforeach()
    foreach(omitted IN LISTS D_WITHOUT)
        if(NOT omitted IN_LIST names)
            message(FATAL_ERROR "${D_LIBRARY} has no entry point ${omitted}")
        endif()
    endforeach()
    list(JOIN lines "\n    " lines)
    set(def ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
    set(content "LIBRARY ${D_LIBRARY}\nEXPORTS\n    ${lines}\n")
    # Rewritten only when it changes, so a new configure relinks nothing.
    set(old "")
    if(EXISTS ${def})
        file(READ ${def} old)
    endif()
    if(NOT old STREQUAL content)
        file(WRITE ${def} "${content}")
    endif()
    set(${out_var} ${def} PARENT_SCOPE)
endfunction()

# A stand-in LIBRARY.dll, target TARGET, in FOLDER from SOURCES and LIBS, exporting list LIST of
# include/HEADER less the entries after WITHOUT, and part of the target GROUP tests depend on.
# Variants share the DLL's name, so each gets a folder of its own for its import library too.
function(fctl_stand_in_module target)
    cmake_parse_arguments(M "" "FOLDER;LIBRARY;HEADER;LIST;GROUP" "SOURCES;LIBS;WITHOUT" ${ARGN})
    fctl_interface_def(def ${target} LIBRARY ${M_LIBRARY} HEADER ${M_HEADER} LIST ${M_LIST} WITHOUT ${M_WITHOUT})
    add_library(${target} SHARED ${M_SOURCES} ${def})
    target_link_libraries(${target} PRIVATE ${M_LIBS})
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${M_LIBRARY} PREFIX "" LINKER_LANGUAGE CXX
                          RUNTIME_OUTPUT_DIRECTORY ${M_FOLDER}
                          ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${target})
    add_dependencies(${M_GROUP} ${target})
endfunction()
