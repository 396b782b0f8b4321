#pragma once

// The mouse pointer's shape over the window, as the GUI asks for it (numbers as the GUI keeps
// them: 0 arrow, 1 text I-beam, 2 horizontal resize, 3 vertical resize).
// (Not "CursorShape": X11 headers define that name as a macro.)
enum class PointerShape { Arrow = 0, IBeam = 1, ResizeHorizontal = 2, ResizeVertical = 3 };

// Shows the shape. Cheap to call every frame: the pointer changes only when the shape does.
// Does nothing before the window exists.
void SetMouseCursor(PointerShape shape);
