// What the host sees of the module: the registration table and the
// callbacks that have no other home.
#pragma once

#include <string>

#include "engine/version.h"
#include "host/filter_api.h"

#define DOTMAG_INFORMATION DOTMAG_NAME "ver" DOTMAG_VERSION

extern FILTER_DLL filter_table;

#ifdef _WIN32
extern "C" __declspec(dllexport) FILTER_DLL* __stdcall GetFilterTable();
#else
extern "C" FILTER_DLL* GetFilterTable();
#endif

// Releases the working memory that frames keep for the next one.
BOOL filter_exit(FILTER* fp);
BOOL filter_wndproc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, void* editp,
                    FILTER* fp);

// The PATH assignment made at load: "PATH=" old ";" directory. A process
// without PATH gets "PATH=;" directory.
std::string path_assignment(const char* old_path, const char* module_directory);
