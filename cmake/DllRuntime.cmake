# Every DLL of this build is linked against the win32-threads variant of the MinGW-w64
# runtime, while executables (GoogleTest needs std::mutex) keep the posix variant. The posix
# runtime's winpthreads, linked statically into a DLL, allocates a TLS slot, an event and a
# thread handle for the loading thread at every load and frees none of them at unload: a
# host that loads and frees such a DLL runs out of TLS slots and aborts after a few hundred
# cycles. The objects are compiled by the posix compiler either way; both variants share one
# ABI but for the threading layer, and an object that needs winpthreads fails to link into
# a DLL rather than leaking at run time.
if(NOT WIN32)
    return()
endif()

foreach(lang C CXX)
    string(REGEX REPLACE "-posix$" "-win32" fctl_win32_driver "${CMAKE_${lang}_COMPILER}")
    if(fctl_win32_driver STREQUAL CMAKE_${lang}_COMPILER OR NOT EXISTS ${fctl_win32_driver})
        message(FATAL_ERROR "no win32-threads twin of ${CMAKE_${lang}_COMPILER} to link DLLs with")
    endif()
    string(REPLACE "<CMAKE_${lang}_COMPILER>" "${fctl_win32_driver}" CMAKE_${lang}_CREATE_SHARED_LIBRARY
           "${CMAKE_${lang}_CREATE_SHARED_LIBRARY}")
endforeach()

# DllRuntime.c wraps internals of the runtime: configure stops on a compiler or runtime it was
# not tested with, or one that lacks them. Checked once per driver.
if(NOT FCTL_DLL_RUNTIME_CHECKED STREQUAL fctl_win32_driver)
    set(check_dir ${CMAKE_BINARY_DIR}/CMakeFiles/dll-runtime-check)
    file(MAKE_DIRECTORY ${check_dir})
    execute_process(COMMAND ${fctl_win32_driver} -shared -static -o ${check_dir}/check.dll
                            ${CMAKE_CURRENT_LIST_DIR}/DllRuntimeCheck.cpp
                    RESULT_VARIABLE check_result OUTPUT_VARIABLE check_output ERROR_VARIABLE check_output)
    if(NOT check_result EQUAL 0)
        string(REGEX MATCHALL "#error \"[^\"]*\"|undefined reference to `[^']*'" reasons "${check_output}")
        list(REMOVE_DUPLICATES reasons)
        list(JOIN reasons "\n  " reasons)
        file(WRITE ${check_dir}/check.log "${check_output}")
        message(FATAL_ERROR "cmake/DllRuntime.c does not fit ${fctl_win32_driver}:\n  ${reasons}\n(the compiler's words: ${check_dir}/check.log)")
    endif()
    set(FCTL_DLL_RUNTIME_CHECKED ${fctl_win32_driver} CACHE INTERNAL "")
endif()

# An object library, not an archive: the unwinder's registration refers to the wrappers only
# weakly, and a weak reference pulls nothing out of an archive. From an archive the wrappers
# were left out, the DLL's exception frames went unregistered and any exception thrown in a
# DLL ended the host (std::terminate) instead of reaching its catch.
add_library(fctl_dll_runtime OBJECT ${CMAKE_CURRENT_LIST_DIR}/DllRuntime.c)
target_link_options(fctl_dll_runtime INTERFACE
    -Wl,--wrap=__register_frame_info -Wl,--wrap=__deregister_frame_info
    -Wl,--wrap=__mingwthr_key_dtor -Wl,--wrap=__mingwthr_remove_key_dtor
    -Wl,--wrap=__gthr_win32_key_delete)

# Links the runtime fix above into every DLL defined in DIR and below.
function(fctl_link_dll_runtime dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL SHARED_LIBRARY)
            target_link_libraries(${target} PRIVATE fctl_dll_runtime)
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        fctl_link_dll_runtime(${subdir})
    endforeach()
endfunction()
