#pragma once

#include "webview/CWebObj.h"

// The browser view of a web window: its commands and messages.
class CWebView : public CWebObj
{
    Q_OBJECT

public:
    // Asks the view to get ready to close (wParam/lParam unused).
    static constexpr quint32 PrepareCloseMessage = 2025;

    explicit CWebView(QWidget *parent = nullptr);
    ~CWebView() override;

    // Runs one of the view's commands; false when the id is not one of them
    // or it cannot run now.
    virtual bool OnCommand(int id);

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;
};
