#pragma once

class Document;

// The settings that editing reads for the document's language: the tab size, whether Tab and
// auto-indentation write spaces, and whether Enter trims the line it leaves. They are read when a
// command runs, so a change in the settings applies to the next key press.
struct EditSettings {
    int tabSize = 4;
    bool tabsAsSpaces = true;
    bool trimTrailingSpace = true;

    // From the settings store when there is one, else from the document environment's settings.
    static EditSettings For(const Document& document);
    // Only the tab size, for the many commands that need nothing else.
    static int TabSize(const Document& document);
};
