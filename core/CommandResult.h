#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The answer to a command. Three kinds, as every receiver and caller expects them:
//   Null     - the receiver did not understand the command, or no receiver has that name;
//   Nothing  - the command was carried out and has no value ("nothing");
//   Value    - the command produced a text (a number in decimal, a file name, a selection ...).
// The result owns its text, so no caller ever frees anything.
class CommandResult {
public:
    enum class Kind { Null, Nothing, Value };

    CommandResult() = default;
    static CommandResult Null() { return CommandResult(); }
    static CommandResult Nothing() { return CommandResult(Kind::Nothing, "nothing"); }
    static CommandResult Value(std::string text) {
        return CommandResult(Kind::Value, std::move(text));
    }
    static CommandResult Int(long long value) { return Value(std::to_string(value)); }

    Kind GetKind() const { return m_kind; }
    bool IsNull() const { return m_kind == Kind::Null; }
    bool IsNothing() const { return m_kind == Kind::Nothing; }
    bool HasValue() const { return m_kind == Kind::Value; }
    explicit operator bool() const { return m_kind != Kind::Null; }

    // The value's text; "nothing" for Nothing and empty for Null.
    const std::string& Text() const { return m_text; }

    bool operator==(const CommandResult&) const = default;

private:
    CommandResult(Kind kind, std::string text) : m_kind(kind), m_text(std::move(text)) {}

    Kind m_kind = Kind::Null;
    std::string m_text;
};

// Arguments of a command: absent (no argument string at all) or a text, possibly empty. The
// difference matters: a script function called without an argument string gets no arguments,
// one called with an empty string gets one empty argument.
using CommandArgs = std::optional<std::string_view>;
