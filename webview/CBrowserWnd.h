#pragma once

#include <QWebEngineView>

class CTalView;
class CTalWebPage;
class CWebProfile;

// The engine's view inside a browser view: it owns its page on the
// program's profile and hands right clicks to its view.
class CBrowserWnd : public QWebEngineView
{
    Q_OBJECT

public:
    explicit CBrowserWnd(CTalView *view, QWidget *parent = nullptr);
    ~CBrowserWnd() override;

    CTalWebPage *Page() const { return m_page; }
    CTalView *View() const { return m_view; }

    // The program's profile, made on first use and kept for the process.
    static CWebProfile *Profile();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    CTalView *m_view = nullptr;
    CTalWebPage *m_page = nullptr;
};
