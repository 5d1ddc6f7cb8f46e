// A DLL linked as every DLL of this build, whose entry throws an exception and catches it
// inside, as the library's guards do; a static object does the same while the DLL unloads.
#include <stdexcept>

namespace {

int throwAndCatch() noexcept {
    try {
        throw std::runtime_error("thrown inside the module");
    } catch (const std::runtime_error&) {
        return 1;
    }
}

struct ThrowsAtUnload {
    ~ThrowsAtUnload() { throwAndCatch(); }
} throwsAtUnload;

}  // namespace

extern "C" __declspec(dllexport) int __cdecl ThrowAndCatch() { return throwAndCatch(); }
