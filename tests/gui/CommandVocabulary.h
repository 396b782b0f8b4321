/*
 * Decides whether an object and command pair names a real command. Both words are lowered and
 * looked up in a table keyed by receiver. "Script" in any case is instead checked against function
 * definitions in the source tree's startup.py, which is read once and kept.
 */
#pragma once

// The command words of the editor's receivers, as their owners define them, for checking the
// shipped key map and menus. Commands to "Script" are the functions of the shipped startup.py.

#include "core/StringHelpers.h"
#include "support/TempFolder.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace scrivlet_test {

// Each byte passes through ToLowerAscii, so "CursorUp" becomes "cursorup".
inline std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = ToLowerAscii(c);
    return lower;
}

inline const std::map<std::string, std::set<std::string>>& CommandVocabulary() {
    // Every entry is lower-case because IsKnownCommand lowers both words before looking them up;
    // an entry written with capitals would never match. The table is built once, on the first
    // call.
    static const std::map<std::string, std::set<std::string>> vocabulary = {
        // A document view: its document's commands and the view's own.
        {"currentdoc",
         {"cursorup",
          "cursordown",
          "cursorleft",
          "cursorright",
          "cursorwordleft",
          "cursorwordright",
          "cursorhome",
          "cursorend",
          "cursortop",
          "cursorbottom",
          "pageup",
          "pagedown",
          "vscrollline",
          "undo",
          "redo",
          "cut",
          "copy",
          "paste",
          "selectall",
          "deleteselection",
          "toggleoverwrite",
          "togglecolumnmode",
          "indentblock",
          "unindentblock",
          "togglecomment",
          "reformatparagraph",
          "togglebookmark",
          "gotobookmark",
          "gotoprevbookmark",
          "gotoline",
          "print",
          "removetrailingspace",
          "converttodos",
          "converttounix",
          "setencoding",
          "makewritable"}},
        {"docviewmanager",
         {"new", "opendialog", "reloaddoc", "save", "saveaswithdialog", "saveacopywithdialog",
          "saveall", "close", "closeall", "delete", "nextdoc", "prevdoc", "cursorup", "cursordown",
          "firstdoc", "lastdoc", "givefocustodoc", "selectall",
          "copyallselectedfilenamestoclipboard"}},
        {"guimanager",
         {"exit", "about", "movefocusleft", "movefocusright", "movefocusup", "movefocusdown"}},
        {"findbar", {"setmode", "findindoc", "nexteditbox", "preveditbox", "close", "stop"}},
        {"commandline", {"close"}},
        {"editbox",
         {"cursorleft", "cursorright", "cursorhome", "cursorend", "cursorwordleft",
          "cursorwordright", "historyprev", "historynext", "delete", "deleteprevword",
          "deletenextword", "cut", "copy", "paste", "selectall", "undo", "redo"}},
        {"searchresultsview",
         {"showresult", "nextresult", "cursorup", "cursordown", "cursorleft", "cursorright",
          "cursorhome", "cursorend", "cursortop", "cursorbottom", "cursorwordleft",
          "cursorwordright", "pageup", "pagedown", "copy", "selectall"}},
        {"pythonoutput", {"pageup", "pagedown", "cursortop", "cursorbottom", "vscrollline"}},
        {"settingsview", {"pageup", "pagedown"}},
        {"commandhistory", {"togglemacrorecording", "playmacro"}},
        {"debugger", {"attach", "run", "go", "detach", "pause", "step"}},
        {"breakpointsmanager", {"togglebreakpoint"}},
        {"profilewindow", {"togglehide"}},
        {"outputwindow", {"togglehide"}},
    };
    return vocabulary;
}

inline bool IsKnownCommand(std::string_view object, std::string_view command) {
    if (EqualsNoCase(object, "Script")) {
        static const std::string startup =
            ReadTestFile(std::string(SCRIVLET_SOURCE_DIR) + "/data/startup.py");
        // Matching here is case-sensitive and needs a line break, "def ", the exact name and "("
        // together; command "Foo" matches "\ndef Foo(" only.
        return startup.find("\ndef " + std::string(command) + "(") != std::string::npos;
    }
    const auto& vocabulary = CommandVocabulary();
    // An unknown receiver gives false. Because both words are lowered, ("CurrentDoc", "CursorUp")
    // is found.
    const auto receiver = vocabulary.find(LowerCase(object));
    return receiver != vocabulary.end() && receiver->second.count(LowerCase(command)) != 0;
}

} // namespace scrivlet_test
