/*
 * Paints the widget's whole rectangle in the window background colour.
 */
#include "gui/BlankWidget.h"

#include "gui/GuiServices.h"
#include "platform/Drawing.h"

void BlankWidget::Render() {
    FillBox(X(), Y(), Width(), Height(), Gui().GetColour(GuiColour::WindowBackground));
}
