#include "shell/frame/MessagePane.h"

#include "platform/text/Cp1252.h"

namespace {
IMessagePane* g_messagePane = nullptr;
}

IMessagePane* GetMessagePane()
{
    return g_messagePane;
}

void SetMessagePane(IMessagePane* pane)
{
    g_messagePane = pane;
}

CMessagePane::CMessagePane(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMinimumWidth(1);
}

CMessagePane::~CMessagePane()
{
    if (GetMessagePane() == this)
        SetMessagePane(nullptr);
}

void CMessagePane::SetMessageText(const std::string& text)
{
    m_text = text;
    setText(FromCp1252(text));
    if (isVisible())
        repaint();
}
