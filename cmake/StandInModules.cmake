# Writes TARGET.def for a stand-in module LIBRARY that exports every name in the list
# EXPORTS_VAR except those given after it, and sets OUT_VAR to its path. Variants lacking one
# entry point are how the library's handling of an incomplete module is tested.
function(fctl_stand_in_def out_var library target exports_var)
    set(exports ${${exports_var}})
    foreach(omitted IN LISTS ARGN)
        if(NOT omitted IN_LIST exports)
            message(FATAL_ERROR "${library} has no entry point ${omitted}")
        endif()
        list(REMOVE_ITEM exports ${omitted})
    endforeach()
    list(JOIN exports "\n    " lines)
    set(def ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
    file(WRITE ${def} "LIBRARY ${library}\nEXPORTS\n    ${lines}\n")
    set(${out_var} ${def} PARENT_SCOPE)
endfunction()
