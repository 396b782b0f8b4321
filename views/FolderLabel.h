#pragma once

#include <functional>
#include <string>
#include <string_view>

// A folder path shortened to fit a width in the document list: the components after the first
// are cut to their first character, from the left, only as many as needed, so that the end of the
// path (the folder the files are in) stays readable. "/home/me/projects/editor" may become
// "/h/m/projects/editor".
struct FolderLabel {
    std::string text;
    bool shortened = false;
};

using TextMeasure = std::function<int(std::string_view)>;

// The label for a folder text in at most maxWidth pixels as measured. When even the shortest form
// (every component but the last cut) is too wide, that form is used anyway.
FolderLabel AbbreviateFolder(std::string_view folder, int maxWidth, const TextMeasure& measure);
