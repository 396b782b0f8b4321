/*
 * Keeps the installed gutter-marks provider in one unowned global pointer.
 */
#include "views/GutterMarks.h"

namespace {

GutterMarks* g_gutterMarks = nullptr;

} // namespace

GutterMarks* GetGutterMarks() {
    return g_gutterMarks;
}

void SetGutterMarks(GutterMarks* marks) {
    g_gutterMarks = marks;
}
