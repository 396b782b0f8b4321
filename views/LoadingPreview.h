#pragma once

#include "gui/Widget.h"

#include <functional>
#include <string>

class DocView;

// The lines of a large file on screen while the rest of it is read. The file's view is put in the
// document container as soon as its first lines are in, and this widget holds the keyboard as the
// GUI's modal widget until the load ends: the page keys, the arrow keys, Home, End and the wheel
// scroll the view (as far as the lines read so far go), Escape is left to the load, which it
// cancels, and any other key or typed character is refused with a status message, since nothing
// may change the document before it is complete. The status bar shows how far the load has come.
// It draws nothing itself.
class LoadingPreview : public Widget {
public:
    // `show` puts the view on screen; `hide` takes it off again when the preview ends (however
    // the load ended: the caller shows what comes next).
    LoadingPreview(DocView& view, std::function<void()> show, std::function<void()> hide);
    ~LoadingPreview() override;
    LoadingPreview(const LoadingPreview&) = delete;
    LoadingPreview& operator=(const LoadingPreview&) = delete;

    // What the document calls after each slice of its load (Document::ShowLinesWhileLoading):
    // the first call shows the view; every call puts the percentage on the status bar. True.
    bool Update(int percent);
    bool IsShowing() const { return m_showing; }
    DocView& View() const { return m_view; }
    // The status line the last update showed.
    const std::string& StatusText() const { return m_status; }

    void Advance() override;
    void Render() override {}

private:
    void Refuse();

    DocView& m_view;
    std::function<void()> m_show;
    std::function<void()> m_hide;
    bool m_showing = false;
    int m_percent = 0;
    std::string m_status;
};
