#pragma once

#include <string>
#include <vector>

// The lines of a small list file, exactly as written: split at "\n" only, with no comment, quote
// or separator processing. A line longer than maxLength is left out whole (never read in
// pieces); a missing or unreadable file gives no lines. The empty text after a final "\n" is not
// a line.
std::vector<std::string> ReadPlainLines(const std::string& filePath, size_t maxLength);
