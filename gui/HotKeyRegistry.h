#pragma once

#include <string>

// An Alt+letter hot key that a widget registers for itself (text buttons, tick boxes): the key
// and modifiers, the command it sends to which object, and the widget that must have or contain
// the focus for it to fire.
struct HotKey {
    static constexpr int kShift = 1;
    static constexpr int kAlt = 2;
    static constexpr int kCtrl = 4;

    int keyCode = 0;
    int modifiers = 0;
    std::string object;
    std::string command;
    std::string focus;

    bool operator==(const HotKey&) const = default;
};

// Where widgets' hot keys go: the keyboard shortcut manager fills this in when it exists.
class HotKeyRegistry {
public:
    virtual ~HotKeyRegistry() = default;
    virtual void AddShortcut(const HotKey& hotKey) = 0;
};

// Registers a hot key with the installed registry. Keys registered before a registry is installed
// are kept and handed to it, in order, when it is.
void RegisterHotKey(const HotKey& hotKey);
// Installs the registry (null removes it; later keys are kept again until the next one).
void SetHotKeyRegistry(HotKeyRegistry* registry);
