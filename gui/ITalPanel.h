#pragma once

#include "core/records/ObjectEx.h"

#include <QIcon>
#include <QRect>
#include <QString>

class QWidget;

class GUIStyle;
class ITalInterface;
class QWidget;

// What every page of a side-panel container is to it. The container (the
// side panels, the search panel) knows its pages only through this: it
// creates them in its page area, shows, hides, moves and activates them,
// asks them for their label, picture and address, hands them commands and
// the GUI style. A page is a widget that also derives from ITalPanel.
//
// Release: a page made with autoDelete goes when released; a page that is a
// widget goes through deleteLater, so a release from inside one of its own
// handlers is safe.
class ITalPanel : public ObjectWrapperEx::ObjectEx
{
public:
    // Show commands.
    enum ShowCommand : int { HidePanel = 0, ShowPanel = 5 };
    // Owner codes: the message target of the hosting container.
    enum OwnerCode : int { NoOwner = -1, SidePanels = 7, SearchPanels = 8 };
    // What NotifyActivate asks the owner (sender 101, code 4).
    static constexpr int OwnerSender = 101;
    static constexpr int ActivateRequest = 4;

    explicit ITalPanel(bool autoDelete = false);
    ~ITalPanel() override;

    void Release() override;

    virtual int GetPanelId() const { return m_panelId; }
    // Stores owner and id and makes the page's widget a child of parent; the
    // rectangle may be empty (Move sizes it later). A page may keep another
    // id that is unique among its container's pages (a web page keeps its
    // web handle's key). False when the widget does not exist.
    virtual bool Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId) = 0;
    // Called after Deactivate when the container drops the page; what then
    // happens to the object is the page's business.
    virtual bool Close() = 0;
    // ShowPanel or HidePanel; answers whether it was visible before.
    virtual bool Show(int showCommand) = 0;
    // Moves to rect (the page area's coordinates).
    virtual void Move(const QRect &rect) = 0;
    // The picture of the page's tab; null for none.
    virtual QIcon GetIcon() = 0;
    virtual void SetAnimate(bool animate) = 0;

    // The label, cut to maxChars characters followed by "..." when longer
    // (maxChars 0 or less: the whole label).
    virtual QString GetLabelShort(int maxChars) const;
    virtual QString GetLabel() const { return m_label; }
    virtual void SetLabel(const QString &label) { m_label = label; }
    // With it the tab shows the text the page reports (a web page's title).
    virtual bool IsLabel() const { return m_isLabel; }
    virtual void SetIsLabel(bool on) { m_isLabel = on; }
    virtual QString GetHrefShort(int maxChars) const;
    virtual QString GetHref() const { return m_href; }
    virtual void SetHref(const QString &href) { m_href = href; }
    // Kept for the page; the framework only carries it.
    virtual QString GetAltIcon() const { return m_altIcon; }
    virtual void SetAltIcon(const QString &icon) { m_altIcon = icon; }
    // Spare flags the panel list keeps for its pages.
    virtual bool IsOption1() const { return m_option1; }
    virtual void SetOption1(bool on) { m_option1 = on; }
    virtual bool IsOption2() const { return m_option2; }
    virtual void SetOption2(bool on) { m_option2 = on; }
    virtual bool IsOption3() const { return m_option3; }
    // The index of the page's picture in the container's tab pictures.
    virtual int GetImageIndex() const = 0;
    virtual void SetImageIndex(int index) = 0;
    // Rebuilds the page's own pictures for the style's icon size.
    virtual void SetGUIStyle(const GUIStyle &style) = 0;
    // Asks the container to bring this page forward; 0 without an owner.
    virtual int NotifyActivate();
    // A command the container hands the page; false when not handled.
    virtual bool OnCommand(int id);
    virtual void SetOwnerCode(int code) { m_ownerCode = code; }
    int GetOwnerCode() const { return m_ownerCode; }
    // Loads or reloads the content and sets the active flag.
    virtual void Activate() = 0;
    // Opens the address in the page; nothing by default.
    virtual void OpenHref(const QString &href);
    // Drops loaded content and clears the active flag.
    virtual void Deactivate() = 0;
    virtual void Refresh() = 0;
    virtual bool IsActive() const { return m_active; }

    // The page's widget.
    virtual QWidget *Widget() = 0;

    // A text cut to maxChars characters followed by "...".
    static QString Shorten(const QString &text, int maxChars);

protected:
    // Create for a page that is itself a widget: keeps the owner and the id
    // and puts the widget into the parent, at rect when it is valid.
    bool CreateWidgetPage(QWidget &page, QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId);

    int m_panelId = 0;
    bool m_active = false;
    int m_ownerCode = NoOwner;
    ITalInterface *m_owner = nullptr;
    QString m_label;
    bool m_isLabel = false;
    QString m_href;
    QString m_altIcon;
    bool m_option1 = false;
    bool m_option2 = true;
    bool m_option3 = true;
    bool m_animate = true;
};
