#pragma once

#include <span>
#include <string_view>

// The document list's two context menus: one for file rows, one for folder rows. Each item sends
// its command (with its argument, when it has one) to "DocViewManager"; the access letter is the
// index of the underlined character of the label.
struct DocListMenuItem {
    std::string_view label;
    std::string_view command;
    std::string_view argument; // empty: the command takes none
    int accessLetter;
};

inline constexpr std::string_view kFileContextMenuName = "DVM File Context Menu";
inline constexpr std::string_view kFolderContextMenuName = "DVM Dir Context Menu";

std::span<const DocListMenuItem> FileContextMenuItems();
std::span<const DocListMenuItem> FolderContextMenuItems();
