/*
 * Implements the resetting and copying of the records that travel with a web view's messages.
 */
#include "webview/CWebObj.h"

#include "webview/CBrowserWnd.h"
#include "webview/CWebView.h"


void CWebObj::WinRect::Copy(const WinRect &other)
{
    // Takes just the rectangles and the new-window mark; the ObjectEx base is not assigned.
    m_client = other.m_client;
    m_window = other.m_window;
    m_newWindow = other.m_newWindow;
}

void CWebObj::WinRect::Reset()
{
    m_client = QRect();
    m_window = QRect();
    m_newWindow = false;
}

CWebObj::ErrorPage::ErrorPage(bool autoDelete, bool flag) : ObjectEx(autoDelete), m_flag(flag)
{
    Reset();
}

void CWebObj::ErrorPage::Reset()
{
    m_code = 0;
    m_text.clear();
    // m_flag is left alone, so it keeps its constructor value.
    m_url = m_text;
}

CWebObj::CWebObj(QWidget *parent) : CTalView(parent) {}

CWebObj::~CWebObj() = default;
