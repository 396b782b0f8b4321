#pragma once

class Document;

// What the document commands ask of the view showing a document; the application's document
// services forward their SetScrollMargin, PageLineCount and FocusCurrentView here.
void SetViewScrollMargin(const Document& document, double margin);
int ViewPageLineCount(const Document& document);
void FocusCurrentDocView();
