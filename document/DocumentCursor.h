#pragma once

#include <climits>

// The caret and selection of one document, kept with the text so that every view, search and
// command sees the same ones.
//
// x is a character index into line y, not a display column; in column mode it may lie beyond the
// end of the line (virtual space). The anchor is the fixed end of the selection and the caret the
// moving one; a selection exists while selectionActive is set and the two differ.
struct DocumentCursor {
    // Passed as a column, the end of the line, whatever its length (also in column mode).
    static constexpr int kLineEnd = INT_MAX;

    int x = 0;
    int y = 0;
    int anchorX = -1;
    int anchorY = -1;
    // The display column that Up and Down try to keep; -1 when none.
    int desiredColumn = -1;
    // Rectangular selection and editing.
    bool columnMode = false;
    // Typed characters replace the one under the caret.
    bool overwrite = false;
    bool selectionActive = false;
};
