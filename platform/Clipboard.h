#pragma once

#include <string>
#include <string_view>

// The desktop clipboard as 8-bit text: bytes are converted through the editor's character
// table both ways, so text copied out and pasted back returns the same bytes; characters from
// other programs outside the table arrive as '?'. Needs the main window to exist.
std::string GetClipboardText();
bool PutClipboardText(std::string_view text);

// The desktop clipboard as UTF-8, for UTF-8 documents: the text goes in and out unconverted.
std::string GetClipboardUtf8();
bool PutClipboardUtf8(std::string_view text);
