#pragma once

// How lines end when a document is written. The numbers are those that commands and undo
// records show: 0 for Unix (line feed), 1 for DOS (carriage return, line feed).
enum class LineEnding { Unix = 0, Dos = 1 };
