#include "gui/KeyboardShortcutManager.h"

#include "core/AtomicFileWriter.h"
#include "core/Charset.h"
#include "core/ErrorReport.h"
#include "core/FileSystem.h"
#include "core/StringHelpers.h"
#include "core/TextFileReader.h"
#include "core/TextStringReader.h"
#include "gui/KeyCombination.h"
#include "gui/ShortcutTarget.h"
#include "platform/InputManager.h"
#include "platform/KeyNames.h"

#include <array>

namespace {

constexpr std::string_view kSenderFocused = "Keyboard shortcut";
constexpr std::string_view kSenderGlobal = "KeyboardShortcutManager";

// The value of a token after its "name=", without a pair of surrounding double quotes.
std::string Unquoted(std::string_view value) {
    if (!value.empty() && value.front() == '"')
        value.remove_prefix(1);
    if (!value.empty() && value.back() == '"')
        value.remove_suffix(1);
    return std::string(value);
}

// Reads the tokens of one line and reports what is wrong with them, each message naming the file
// and the line.
class LineReader {
public:
    LineReader(TextReader& reader, std::string_view fileName)
        : m_reader(reader), m_fileName(fileName), m_line(reader.LineNumber()) {}

    // False for an empty line and for a line that lacks its key, object or command.
    bool Read(KeyboardShortcut& shortcut) {
        bool anyToken = false;
        bool haveArguments = false;
        while (const std::optional<std::string_view> token = m_reader.GetNextToken()) {
            anyToken = true;
            std::string_view value;
            if (Take(*token, "key=", value)) {
                ReadKey(value, shortcut);
            } else if (Take(*token, "object=", value)) {
                if (value.empty())
                    Report("invalid object spec");
                else
                    shortcut.object = Unquoted(value);
            } else if (Take(*token, "command=", value)) {
                if (value.empty())
                    Report("invalid command spec");
                else
                    shortcut.command = std::string(value);
            } else if (Take(*token, "flags=", value)) {
                ReadFlag(value, shortcut);
            } else if (Take(*token, "focus=", value)) {
                shortcut.focus = Unquoted(value);
            } else if (haveArguments) {
                Report("too many arguments");
            } else {
                shortcut.arguments = Unquoted(*token);
                haveArguments = true;
            }
        }
        if (!anyToken)
            return false;
        // The key, the object and the command are what make a shortcut: a line without one of
        // them is left out.
        bool complete = true;
        if (shortcut.key == 0) {
            ReportMissing("invalid key spec");
            complete = false;
        }
        if (shortcut.object.empty()) {
            ReportMissing("invalid object spec");
            complete = false;
        }
        if (shortcut.command.empty()) {
            ReportMissing("invalid command spec");
            complete = false;
        }
        if (shortcut.focus.empty())
            shortcut.focus = shortcut.object;
        return complete;
    }

private:
    static bool Take(std::string_view token, std::string_view name, std::string_view& value) {
        if (!StartsWithNoCase(token, name))
            return false;
        value = token.substr(name.size());
        return true;
    }

    void ReadKey(std::string_view value, KeyboardShortcut& shortcut) {
        const std::optional<KeyCombination> keys = ParseKeyCombination(value);
        if (!keys) {
            Report("invalid key spec");
            return;
        }
        shortcut.key = keys->key;
        shortcut.modifiers = keys->modifiers;
    }

    void ReadFlag(std::string_view value, KeyboardShortcut& shortcut) {
        if (value.empty())
            Report("invalid flags spec");
        else if (EqualsNoCase(value, "upEvent"))
            shortcut.flags |= KeyboardShortcut::kUpEvent;
        else if (EqualsNoCase(value, "passThrough"))
            shortcut.flags |= KeyboardShortcut::kPassThrough;
        else
            Report("unrecognized flag");
    }

    // The file name is always an argument of the message, never part of its format.
    void Report(const char* what) const {
        SeriousErrorCheck(false, "Keyboard shortcut - %s\nIn file '%s'\nAt line %d", what,
                          m_fileName.c_str(), m_line);
    }
    void ReportMissing(const char* what) const {
        SeriousErrorCheck(false, "Keyboard shortcut - %s\nIn file '%s'\nAt line line %d", what,
                          m_fileName.c_str(), m_line);
    }

    TextReader& m_reader;
    const std::string m_fileName;
    const int m_line;
};

// The modifier state of the keys held now, in the bits of KeyboardShortcut.
uint8_t HeldModifiers() {
    uint8_t state = 0;
    if (g_keyHeld[kKeyShift])
        state |= KeyboardShortcut::kShift;
    if (g_keyHeld[kKeyCtrl])
        state |= KeyboardShortcut::kCtrl;
    if (g_keyHeld[kKeyAlt])
        state |= KeyboardShortcut::kAlt;
    return state;
}

bool IsModifierKey(int key) {
    return key == kKeyShift || key == kKeyCtrl || key == kKeyAlt;
}

// The key table a shortcut listens to.
std::array<uint8_t, 256>& TableOf(const KeyboardShortcut& shortcut) {
    return shortcut.IsUpEvent() ? g_keyReleased : g_keyPressed;
}

// A shortcut on Shift, Ctrl or Alt itself fires whatever else is held; any other needs exactly
// its own modifiers.
bool Matches(const KeyboardShortcut& shortcut, uint8_t modifiers) {
    if (TableOf(shortcut)[shortcut.key] == 0)
        return false;
    return IsModifierKey(shortcut.key) || shortcut.modifiers == modifiers;
}

CommandArgs ArgumentsOf(const KeyboardShortcut& shortcut) {
    if (!shortcut.arguments)
        return std::nullopt;
    return std::string_view(*shortcut.arguments);
}

} // namespace

KeyboardShortcutManager::KeyboardShortcutManager(std::string_view shippedPath,
                                                 std::string_view userPath)
    : m_userFilePath(userPath) {
    LoadFile(shippedPath);
    if (FileExists(userPath)) {
        LoadFile(userPath);
        return;
    }
    // A missing user file is made with a few lines saying what it is for. If it cannot be made
    // (no home folder), the editor simply runs with the shipped shortcuts.
    AtomicFileWriter writer{std::string(userPath)};
    if (!writer.Write(kUserFileHeader) || !writer.Commit())
        DebugPrint("Couldn't create %s: %s\n", m_userFilePath.c_str(), writer.Error().c_str());
}

bool KeyboardShortcutManager::LoadFile(std::string_view path) {
    const std::string name(path);
    // A folder opens like a file on Linux and reads as nothing; say so instead.
    if (IsFolder(path)) {
        SeriousErrorCheck(false, "Couldn't open '%s'", name.c_str());
        return false;
    }
    TextFileReader reader(path);
    if (!reader.IsOpen()) {
        SeriousErrorCheck(false, "Couldn't open '%s'", name.c_str());
        return false;
    }
    ReadLines(reader, path);
    return true;
}

void KeyboardShortcutManager::LoadText(std::string_view text, std::string_view name) {
    TextStringReader reader(text, name);
    ReadLines(reader, name);
}

void KeyboardShortcutManager::ReadLines(TextReader& reader, std::string_view name) {
    while (reader.ReadLine()) {
        KeyboardShortcut shortcut;
        if (LineReader(reader, name).Read(shortcut))
            m_shortcuts.push_back(std::move(shortcut));
    }
}

void KeyboardShortcutManager::AddShortcut(KeyboardShortcut shortcut) {
    if (shortcut.focus.empty())
        shortcut.focus = shortcut.object;
    for (const KeyboardShortcut& existing : m_shortcuts) {
        if (existing.key != shortcut.key || existing.modifiers != shortcut.modifiers ||
            existing.IsPassThrough() || !EqualsNoCase(existing.focus, shortcut.focus))
            continue;
        WarningCheck(false,
                     "Two keyboard shortcut actions registered for the same key combination.\n"
                     "1: %s %s\n2: %s %s\nKey combination is %s+%s",
                     shortcut.object.c_str(), shortcut.command.c_str(), existing.object.c_str(),
                     existing.command.c_str(), GetModifierText(shortcut).c_str(),
                     GetKeyName(shortcut.key).c_str());
    }
    m_shortcuts.push_back(std::move(shortcut));
}

const KeyboardShortcut* KeyboardShortcutManager::FindShortcut(std::string_view object,
                                                              std::string_view command,
                                                              CommandArgs arguments) const {
    for (const KeyboardShortcut& shortcut : m_shortcuts) {
        if (EqualsNoCase(shortcut.command, command) && EqualsNoCase(shortcut.object, object) &&
            ArgumentsOf(shortcut) == arguments)
            return &shortcut;
    }
    return nullptr;
}

std::string KeyboardShortcutManager::GetShortcutText(const KeyboardShortcut& shortcut) {
    std::string text;
    if (shortcut.modifiers & KeyboardShortcut::kAlt)
        text += "Alt+";
    if (shortcut.modifiers & KeyboardShortcut::kCtrl)
        text += "Ctrl+";
    if (shortcut.modifiers & KeyboardShortcut::kShift)
        text += "Shift+";
    return text + GetKeyName(shortcut.key);
}

std::string KeyboardShortcutManager::GetModifierText(const KeyboardShortcut& shortcut) {
    std::string text;
    const auto add = [&](uint8_t bit, std::string_view word) {
        if ((shortcut.modifiers & bit) == 0)
            return;
        if (!text.empty())
            text += '+';
        text += word;
    };
    add(KeyboardShortcut::kShift, "Shift");
    add(KeyboardShortcut::kAlt, "Alt");
    add(KeyboardShortcut::kCtrl, "Ctrl");
    return text;
}

void KeyboardShortcutManager::Dispatch(InputManager& input, ShortcutTarget& target) {
    const uint8_t modifiers = HeldModifiers();
    // Most frames press no key: the key table is looked at before anything else.

    // A command may create widgets that register shortcuts, which grows the list while it is
    // walked: it is walked by index, and shortcuts added meanwhile take part from this frame on.
    for (size_t i = 0; i < m_shortcuts.size(); ++i) {
        if (!Matches(m_shortcuts[i], modifiers) || m_shortcuts[i].IsGlobal())
            continue;
        if (!target.FocusIsOrContains(m_shortcuts[i].focus))
            continue;
        const KeyboardShortcut shortcut = m_shortcuts[i];
        if (!shortcut.IsPassThrough()) {
            // Later shortcuts and the widgets do not see the key this frame, and the character
            // the key typed (Enter's carriage return, Tab's tab) is not typed as well.
            TableOf(shortcut)[shortcut.key] = 0;
            input.RemoveTypedCharacter(static_cast<char32_t>(shortcut.key));
        }
        target.SendCommand(kSenderFocused, shortcut.object, shortcut.command,
                           ArgumentsOf(shortcut));
    }

    for (size_t i = 0; i < m_shortcuts.size(); ++i) {
        if (!Matches(m_shortcuts[i], modifiers) || !m_shortcuts[i].IsGlobal())
            continue;
        const KeyboardShortcut shortcut = m_shortcuts[i];
        target.SendCommand(kSenderGlobal, shortcut.object, shortcut.command, ArgumentsOf(shortcut));
    }

    const std::u32string typed(input.TypedCharacters());
    for (const char32_t c : typed) {
        // The focus may move while the characters are handed out (Enter in the command line
        // gives it back to the document), so each character goes where the focus is now.
        const std::optional<std::string> focused = target.FocusedWidgetName();
        if (!focused)
            continue;
        // Each character goes as its UTF-8 form; the widget decides what its text makes of it.
        std::string character;
        AppendUtf8(character, c);
        target.SendCommand(kSenderGlobal, *focused, "insert_text", character);
    }
}
