#pragma once

#include "core/messages/Carrying.h"
#include "core/records/ObjectEx.h"
#include "core/records/SearchOption.h"
#include "webview/CTalView.h"

#include <QRect>


// The browser view of a web frame on top of the HTML view base, and the
// records that travel with its messages.
class CWebObj : public CTalView
{
    Q_OBJECT

public:
    // A page's window-size request, posted to the frame with 2030.
    class WinRect : public ObjectWrapperEx::ObjectEx
    {
    public:
        explicit WinRect(bool autoDelete = false) : ObjectEx(autoDelete) {}

        virtual void Copy(const WinRect &other);
        virtual void Reset();

        QRect GetClientRect() const { return m_client; }
        void SetClientRect(const QRect &rect) { m_client = rect; }
        QRect GetWindowRect() const { return m_window; }
        void SetWindowRect(const QRect &rect) { m_window = rect; }
        bool IsNewWindow() const { return m_newWindow; }
        void SetNewWindow(bool on) { m_newWindow = on; }

    private:
        QRect m_client;
        QRect m_window;
        bool m_newWindow = false;
    };

    // What the find dialog asks for, lent with 2153.
    using SearchOption = ::SearchOption;

    // An address the view cannot show itself, carried by ErrorPage.
    class ErrorPage : public ObjectWrapperEx::ObjectEx
    {
    public:
        explicit ErrorPage(bool autoDelete = false, bool flag = false);

        virtual void Reset();

        int GetCode() const { return m_code; }
        void SetCode(int code) { m_code = code; }
        QString GetUrl() const { return m_url; }
        void SetUrl(const QString &url) { m_url = url; }
        QString GetText() const { return m_text; }
        void SetText(const QString &text) { m_text = text; }
        bool GetFlag() const { return m_flag; }

    private:
        int m_code = 0;
        QString m_url;
        QString m_text;
        bool m_flag = false;
    };

    explicit CWebObj(QWidget *parent = nullptr);
    ~CWebObj() override;

};

namespace Message::WebView {

// lParam the address the view cannot show itself.
inline constexpr Carrying<CWebObj::ErrorPage> ErrorPage{2036};

} // namespace Message::WebView
