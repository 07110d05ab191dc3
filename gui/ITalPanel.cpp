/*
 * Gives side-panel pages their shared defaults: how they are released, placed into a parent
 * widget, shortened for display and brought forward through their owner. A derived page calls
 * CreateWidgetPage from its own Create, which stores the owner that NotifyActivate later needs.
 */
#include "gui/ITalPanel.h"

#include "controls/ITalInterface.h"

#include <QWidget>

ITalPanel::ITalPanel(bool autoDelete) : ObjectEx(autoDelete)
{
}

ITalPanel::~ITalPanel() = default;

void ITalPanel::Release()
{
    if (!autoDelete)
        return;
    // A widget page is hidden at once but destroyed only when control returns to the event loop,
    // so a handler of its own can still finish.
    if (QWidget *widget = Widget()) {
        widget->hide();
        widget->deleteLater();
        return;
    }
    delete this;
}

bool ITalPanel::CreateWidgetPage(QWidget &page, QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId)
{
    m_owner = owner;
    m_panelId = panelId;
    // Qt hides a widget when its parent changes, so the page stays invisible until it is shown.
    page.setParent(parent);
    if (rect.isValid())
        page.setGeometry(rect);
    return true;
}

QString ITalPanel::Shorten(const QString &text, int maxChars)
{
    // The dots come on top of the limit: "Bookmarks" cut to 4 gives "Book...", seven characters.
    if (maxChars > 0 && maxChars < text.size())
        return text.left(maxChars) + QLatin1String("...");
    return text;
}

QString ITalPanel::GetLabelShort(int maxChars) const
{
    return Shorten(GetLabel(), maxChars);
}

QString ITalPanel::GetHrefShort(int maxChars) const
{
    return Shorten(GetHref(), maxChars);
}

int ITalPanel::NotifyActivate()
{
    if (!m_owner)
        return 0;
    // The id itself travels in the pointer argument; it is a number, not an address to follow.
    return m_owner->Invoke(OwnerSender, ActivateRequest, reinterpret_cast<void *>(qintptr(GetPanelId())));
}

bool ITalPanel::OnCommand(int)
{
    return false;
}

void ITalPanel::OpenHref(const QString &)
{
}
