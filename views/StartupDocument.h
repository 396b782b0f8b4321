#pragma once

#include <memory>
#include <optional>
#include <string>

class Document;
class DocView;
class Widget;

// Start-up's document until the document manager exists: one view holding the file named on the
// command line, or an untitled document when none was named or it could not be read. The caller
// puts the view into the layout, makes it the GUI's current document view ("CurrentDoc") and
// gives it the focus.
std::unique_ptr<DocView> OpenStartupDocument(Widget* parent,
                                             const std::optional<std::string>& path);

// What the document commands ask of the view showing a document; the application's document
// services forward their SetScrollMargin, PageLineCount and FocusCurrentView here.
void SetViewScrollMargin(const Document& document, double margin);
int ViewPageLineCount(const Document& document);
void FocusCurrentDocView();
