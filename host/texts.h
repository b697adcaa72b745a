// The module's user-visible texts. Captions and the error box are Shift_JIS
// byte strings, as the host's ANSI interface takes them.
#pragma once

#define TEXT_MODE "\x83\x82\x81\x5b\x83\x68"                 // モード
#define TEXT_TOLERANCE_Y "\x8b\x96\x97\x65Y"                 // 許容Y
#define TEXT_TOLERANCE_CB "\x8b\x96\x97\x65" "Cb"            // 許容Cb
#define TEXT_TOLERANCE_CR "\x8b\x96\x97\x65" "Cr"            // 許容Cr
#define TEXT_NO_SUCH_TRACK "track %s \x82\xcd\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb9\x82\xf1"  // track %s は存在しません
#define TEXT_ERROR_TITLE "\x83\x47\x83\x89\x81\x5b"          // エラー
#define TEXT_TITLE_FORMAT "dotmag time:%d"
