#pragma once

#include "core/CommandSender.h"
#include "gui/VScrollBar.h"
#include "gui/Widget.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The "Commands" tab: every command the router sends, newest in a ring of 1024 rows of sender,
// object, command word and arguments, and the macro recorder. While recording, each command the
// user gives directly (one the router runs at depth one, not the commands that command sends in
// turn) is kept, except the recorder's own "ToggleMacroRecording" and "PlayMacro"; "PlayMacro"
// sends the kept commands again inside one undo group of the current document.
//
// Names and command words are interned once in tables that only grow, with 32-bit indices, so a
// row stays small and no name is ever shown or replayed wrongly however many there are.
class CommandHistory : public Widget, public CommandRecorder {
public:
    static constexpr int kRingSize = 1024;

    explicit CommandHistory(Widget* parent);

    // Called by the router for every routed command before it runs.
    void Record(std::string_view sender, std::string_view object, std::string_view command,
                CommandArgs arguments) override;

    bool IsRecording() const { return m_recording; }
    bool IsPlaying() const { return m_playing; }
    int Count() const { return m_count; }
    size_t MacroLength() const { return m_macro.size(); }

    // One row of the table, by slot of the ring (0..Count()-1), as it is shown.
    struct Row {
        std::string_view sender;
        std::string_view object;
        std::string_view command;
        std::optional<std::string_view> arguments;
    };
    Row RowAt(int slot) const;
    // One command of the macro, as it will be replayed.
    Row MacroAt(size_t index) const;

    // Any word beginning with "Cursor" is ignored; "VScroll" n, "ToggleMacroRecording",
    // "PlayMacro". Everything answers "nothing".
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;

    float ScrollOffset() const { return m_offset; }
    float ScrollTarget() const { return m_target; }

    void SetRect(int x, int y, int width, int height) override;
    void Advance() override;
    void Render() override;

private:
    struct Entry {
        uint32_t sender = 0;
        uint32_t object = 0;
        uint32_t command = 0;
        std::optional<std::string> arguments;
    };

    // Case-blind interning: the first spelling seen is the one kept and shown.
    class NameTable {
    public:
        uint32_t Intern(std::string_view name);
        std::string_view At(uint32_t index) const { return m_names[index]; }

    private:
        struct NoCaseHash {
            using is_transparent = void;
            size_t operator()(std::string_view text) const;
        };
        struct NoCaseEqual {
            using is_transparent = void;
            bool operator()(std::string_view a, std::string_view b) const;
        };
        std::vector<std::string> m_names;
        std::unordered_map<std::string, uint32_t, NoCaseHash, NoCaseEqual> m_index;
    };

    Row RowOf(const Entry& entry) const;
    void ToggleRecording();
    void PlayMacro();
    int RowHeight() const;

    NameTable m_names;
    NameTable m_commands;
    std::vector<Entry> m_ring;
    int m_writePosition = 0;
    int m_count = 0;
    // The write position and count the last requested frame shows.
    int m_shownWritePosition = 0;
    int m_shownCount = 0;
    std::vector<Entry> m_macro;
    bool m_recording = false;
    bool m_playing = false;
    float m_offset = 0.0f;
    float m_target = 0.0f;
    VScrollBar m_scrollBar;
};

// Whether the widget named "CommandHistory" records a macro now (the status bar asks).
bool IsMacroRecording();
