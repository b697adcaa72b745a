// The module's Windows entry point: at load it appends its own directory to
// the process's PATH, so that DLLs placed beside it can be found.
#include <windows.h>
#include <shlwapi.h>

#include <cstdlib>
#include <string>

#include "host/module.h"

namespace {
constexpr DWORD MODULE_PATH_SIZE = 4096;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    try {
        char directory[MODULE_PATH_SIZE] = {};
        GetModuleFileNameA(module, directory, MODULE_PATH_SIZE - 1);
        PathRemoveFileSpecA(directory);
        const std::string assignment = path_assignment(std::getenv("PATH"), directory);
        _putenv(assignment.c_str());
    } catch (...) {
        // The load never fails; PATH simply stays as it was.
    }
    return TRUE;
}
