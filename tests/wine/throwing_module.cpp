// A DLL linked as every DLL of this build, whose entry throws an exception and catches it
// inside, as the library's guards do.
#include <stdexcept>

extern "C" __declspec(dllexport) int __cdecl ThrowAndCatch() noexcept {
    try {
        throw std::runtime_error("thrown inside the module");
    } catch (const std::runtime_error&) {
        return 1;
    }
}
