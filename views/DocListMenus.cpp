/*
 * Fixed item tables for the document list's file and folder context menus, handed out as spans
 * over static arrays. The two copy-filename items share one command and differ only in their
 * argument string.
 */
#include "views/DocListMenus.h"

namespace {

constexpr DocListMenuItem kFileItems[] = {
    {"Copy filename(s) to clipboard (Unix separators)", "CopyAllSelectedFilenamesToClipboard",
     "false", 2},
    {"Copy filename(s) to clipboard (Windows separators)", "CopyAllSelectedFilenamesToClipboard",
     "true", 2},
    {"Reload", "RecloadAllSelected", "", 0},
    {"Close", "CloseSelected", "", 0},
};

constexpr DocListMenuItem kFolderItems[] = {
    {"Open from folder", "OpenInThisFolder", "", 0},
    {"Reload folder", "ReloadAllInFolder", "", 0},
    {"Close folder", "CloseAllInFolder", "", 0},
};

} // namespace

std::span<const DocListMenuItem> FileContextMenuItems() {
    return kFileItems;
}

std::span<const DocListMenuItem> FolderContextMenuItems() {
    return kFolderItems;
}
