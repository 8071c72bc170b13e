#pragma once
// Pane 0 of the status bar as the progress indicator and the command
// prompts see it: a place for the message text and a widget in which a
// progress bar can be laid out. The main frame registers its pane; until
// then (and without a main window) there is none, and progress indicators
// run with their wait cursor only.
#include <QLabel>

#include <string>

class IMessagePane {
public:
    virtual ~IMessagePane() = default;
    // Shows text (Windows-1252) at once; an empty text shows nothing.
    virtual void SetMessageText(const std::string& text) = 0;
    // The pane's widget; the progress bar becomes its child.
    virtual QWidget* PaneWidget() = 0;
};

// The registered pane of the main window, or null.
IMessagePane* GetMessagePane();
void SetMessagePane(IMessagePane* pane);

// The message pane as a label of its own; repaints at once, because the
// long operations that set it run without returning to the event loop.
class CMessagePane : public QLabel, public IMessagePane {
public:
    explicit CMessagePane(QWidget* parent = nullptr);
    ~CMessagePane() override;
    void SetMessageText(const std::string& text) override;
    QWidget* PaneWidget() override { return this; }
    std::string MessageText() const { return m_text; }

private:
    std::string m_text;
};
