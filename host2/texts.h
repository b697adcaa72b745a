// The module's texts as the successor shows them, in UTF-16.
#pragma once

#include "engine/version.h"

#define TEXT2_NAME L"" DOTMAG_NAME
#define TEXT2_INFORMATION L"" DOTMAG_NAME L" ver" DOTMAG_VERSION L" by the dotmag developers"
#define TEXT2_MODE L"\u30e2\u30fc\u30c9"                // モード
#define TEXT2_TOLERANCE_Y L"\u8a31\u5bb9Y"              // 許容Y
#define TEXT2_TOLERANCE_CB L"\u8a31\u5bb9" L"Cb"        // 許容Cb
#define TEXT2_TOLERANCE_CR L"\u8a31\u5bb9" L"Cr"        // 許容Cr
#define TEXT2_TRACK L"track"
#define TEXT2_SELECT L"select"
