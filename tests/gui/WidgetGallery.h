#pragma once

// A small main window built from every widget of the toolkit, shared by the picture test and the
// layout and drawing benchmarks: a column holding a row (document list, two document panes with
// scroll bars, a button and tick boxes), the tabbed output window and the status bar.

#include "gui/BlankWidget.h"
#include "gui/ContainerHori.h"
#include "gui/ContainerTabbed.h"
#include "gui/ContainerVert.h"
#include "gui/GuiServices.h"
#include "gui/HScrollBar.h"
#include "gui/StatusBar.h"
#include "gui/TextButton.h"
#include "gui/TickBox.h"
#include "gui/VScrollBar.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A view with a panel background, both scroll bars, a button and two tick boxes, placed in its
// rectangle the way the document view and the find bar place theirs.
class GalleryView : public Widget {
public:
    GalleryView(std::string_view name, Widget* parent, int width)
        : Widget(name, parent, width), m_vertical(this), m_horizontal(this),
          m_button(std::string(name) + "Next", this, "Find next", 5),
          m_matchCase(std::string(name) + "Case", this),
          m_wholeWord(std::string(name) + "Word", this) {
        m_matchCase.SetLabel("Match case");
        m_matchCase.SetHotkey(0);
        m_wholeWord.SetLabel("Whole word");
        m_wholeWord.ReceiveCommand("gallery", "Select", std::nullopt);
        for (ScrollBar* bar :
             {static_cast<ScrollBar*>(&m_vertical), static_cast<ScrollBar*>(&m_horizontal)}) {
            bar->SetTotal(1000);
            bar->SetVisible(200);
            bar->SetPosition(300);
        }
    }

    void SetRect(int x, int y, int width, int height) override {
        Widget::SetRect(x, y, width, height);
        m_vertical.SetRect(x + width - 15, y, 15, height - 15);
        m_horizontal.SetRect(x, y + height - 15, width - 15, 15);
        m_button.SetRect(x + 10, y + 10, 70, 20);
        m_matchCase.SetRect(x + 90, y + 14, 0, 0);
        m_wholeWord.SetRect(x + 190, y + 14, 0, 0);
    }
    void Advance() override {
        m_vertical.Advance();
        m_horizontal.Advance();
        m_button.Advance();
        m_matchCase.Advance();
        m_wholeWord.Advance();
    }
    void Render() override {
        Gui().FillBackground(X(), Y(), Width(), Height(), false);
        m_vertical.Render();
        m_horizontal.Render();
        m_button.Render();
        m_matchCase.Render();
        m_wholeWord.Render();
    }
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override {
        if (command == "VScroll" || command == "HScroll")
            return CommandResult::Nothing();
        return Widget::ReceiveCommand(sender, command, arguments);
    }

private:
    VScrollBar m_vertical;
    HScrollBar m_horizontal;
    TextButton m_button;
    TickBox m_matchCase;
    TickBox m_wholeWord;
};

class WidgetGallery {
public:
    WidgetGallery()
        : m_root("MainContainer", nullptr, 100), m_row("DocContainerOuter", &m_root, 100),
          m_list("DocViewManager", &m_row, 150), m_left("LeftDocument", &m_row, 400),
          m_right("RightDocument", &m_row, 300), m_output("OutputWindow", &m_root, 100),
          m_results("Results", &m_output, 100), m_python("Python", &m_output, 100),
          m_status(&m_root, 100) {
        m_row.SetHeight(400);
        m_output.SetHeight(200);
        m_row.AddChild(&m_list);
        m_row.AddChild(&m_left);
        m_row.AddChild(&m_right);
        m_output.AddTab(&m_results, "Search results");
        m_output.AddTab(&m_python, "Python");
        m_root.AddChild(&m_row);
        m_root.AddChild(&m_output);
        m_root.AddChild(&m_status);
    }

    // Lays the tree out in a window of that size, as the GUI manager does every frame.
    void LayOut(int width, int height) { m_root.SetRect(4, 4, width - 8, height - 8); }
    void Advance() { m_root.Advance(); }
    void Render() { m_root.Render(); }

    ContainerVert& Root() { return m_root; }
    ContainerTabbed& Output() { return m_output; }
    StatusBar& Status() { return m_status; }

private:
    ContainerVert m_root;
    ContainerHori m_row;
    BlankWidget m_list;
    GalleryView m_left;
    GalleryView m_right;
    ContainerTabbed m_output;
    GalleryView m_results;
    BlankWidget m_python;
    StatusBar m_status;
};
