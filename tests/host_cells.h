// Host pixels and the registration table as the test hosts see them,
// shared by the portable tests and the test host under Wine.
#pragma once

#include <cstring>

#include "host/filter_api.h"

// What the tests fill a buffer with before a frame: a cell that still holds
// it afterwards was not written, as no conversion of a colour gives it.
constexpr PIXEL_YC SENTINEL = {-1234, 777, -777};

// What the tests fill the scratch buffer with, told apart from SENTINEL.
constexpr PIXEL_YC TEMP_SENTINEL = {1111, -2222, 333};

inline bool operator==(const PIXEL_YC& a, const PIXEL_YC& b) {
    return a.y == b.y && a.cb == b.cb && a.cr == b.cr;
}

// True when every field of the registration table that the module does
// not set (flag, name, tracks, callbacks, information) is zero.
inline bool other_fields_are_zero(const FILTER_DLL& t) {
    FILTER_DLL rest = t;
    rest.flag = rest.track_n = 0;
    rest.name = rest.information = nullptr;
    rest.track_name = nullptr;
    rest.track_default = rest.track_s = rest.track_e = nullptr;
    rest.func_proc = nullptr;
    rest.func_exit = nullptr;
    rest.func_update = nullptr;
    rest.func_WndProc = nullptr;
    const FILTER_DLL zero{};
    return std::memcmp(&rest, &zero, sizeof rest) == 0;
}
