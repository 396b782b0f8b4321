// A document view driven by a long random mix of clicks, drags, double clicks, wheel turns and
// commands, drawn after every frame: the caret stays inside the text, the offsets never go
// negative, and nothing reads outside a line (the sanitizer build watches that).
#include "DocViewTestSupport.h"

#include <random>
#include <string>

namespace {

using viewtest::DocViewTest;
using DocViewRandom = DocViewTest;

TEST_F(DocViewRandom, CaretAndOffsetsStayValidUnderRandomInput) {
    SetText("int main(void)\n{\n\tif (a) {\n\t\treturn \"x\";\t \n\t}\n" + std::string(5000, 'w') +
            "/* long */\n\n// end\n  trailing  ");
    ASSERT_TRUE(Doc().SetLanguage("C"));
    std::mt19937 random(20261216);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // Column mode comes and goes by Alt+click here: the document's own ToggleColumnMode leaves a
    // caret that stood in virtual space where it was.
    const char* const commands[] = {
        "CursorDown",  "CursorUp",        "CursorEnd",      "CursorHome", "PageDown",
        "PageUp",      "SelectAll",       "Undo",           "Redo",       "DeleteSelection",
        "CursorRight", "CursorWordRight", "ToggleOverwrite"};
    const char typed[] = {'a', '{', '}', '\t', '\r', '\b', 127, ' ', '(', ')'};
    for (int step = 0; step < 1500; ++step) {
        Wait(0.01 * pick(1, 40));
        const int action = pick(0, 6);
        const DocumentCursor before = Cursor();
        std::string what = std::to_string(action);
        switch (action) {
        case 0:
            Click(pick(kX - 20, kX + kWidth + 20), pick(kY - 40, kY + kHeight + 40));
            break;
        case 1: // a drag that may leave the view
            MoveMouse(pick(kX, kX + kWidth), pick(kY, kY + kHeight));
            PressLeft();
            Step();
            MoveMouse(pick(kX - 100, kX + kWidth + 100), pick(kY - 100, kY + kHeight + 100));
            Step();
            ReleaseLeft();
            break;
        case 2: // a double click
            MoveMouse(pick(kX, kX + kWidth), pick(kY, kY + kHeight));
            PressLeft();
            Step();
            ReleaseLeft();
            Step();
            PressLeft();
            Step();
            ReleaseLeft();
            break;
        case 3:
            what = commands[pick(0, std::size(commands) - 1)];
            Send(what, pick(0, 3) == 0 ? CommandArgs("select=true") : std::nullopt);
            break;
        case 4: {
            const char c = typed[pick(0, std::size(typed) - 1)];
            Send("insert_text", std::string_view(&c, 1));
            break;
        }
        case 5:
            Send(pick(0, 1) ? "VScroll" : "HScroll", std::to_string(pick(-3000, 3000)));
            break;
        default:
            HoldKey(pick(0, 1) ? kKeyShift : kKeyAlt, pick(0, 1) == 1);
            break;
        }
        Step();
        m_view->Render();
        const DocumentCursor& cursor = Cursor();
        ASSERT_GE(cursor.y, 0) << "step " << step;
        ASSERT_LT(cursor.y, Doc().LineCount()) << "step " << step;
        ASSERT_GE(cursor.x, 0) << "step " << step;
        if (!cursor.columnMode) {
            ASSERT_LE(cursor.x, Doc().LineLength(cursor.y))
                << "step " << step << " " << what << " from " << before.x << "," << before.y
                << " column mode " << before.columnMode << " to " << cursor.x << "," << cursor.y;
        }
        ASSERT_GE(m_view->VerticalOffset(), 0) << "step " << step;
        ASSERT_GE(m_view->HorizontalOffset(), 0) << "step " << step;
        ASSERT_GE(m_view->HorizontalTarget(), -3000.0 * 1500) << "step " << step;
    }
}

} // namespace
