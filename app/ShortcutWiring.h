#pragma once

class GuiManager;

// Hands the frame's keys to the keyboard shortcut manager before the widget tree advances, with
// the GUI manager's focused widget deciding which shortcuts apply.
void InstallShortcutDispatch(GuiManager& gui);
