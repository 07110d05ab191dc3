#pragma once

#include "core/messages/BarMessages.h"
#include "core/storage/IXmlParser.h"
#include "gui/CToolBarEx.h"
#include "gui/GUIitem.h"
#include "gui/ToolbarStyle.h"
#include "platform/MessageTypes.h"

#include <list>
#include <memory>

// The browser's main button bar, a band of the bar container. Its buttons
// are the GUI items of the toolbar section of the GUI database; each names a
// command whose image, style and drop-down come from the built-in button
// table. It also keeps the toolbar's look and the container's band layout.
class CTalToolbar : public CToolBarEx, public XmlObj::XmlInterface::IXmlParser
{
    Q_OBJECT
public:
    using ItemList = std::list<GUIitem>;

    // The commands of the default bar, 0 for a separator.
    static const std::vector<int> &DefaultButtons();

    explicit CTalToolbar(QWidget *parent = nullptr);
    ~CTalToolbar() override;
    // A bar made as a child of parent, created and set up from its section
    // (Init); null when either fails.
    static std::unique_ptr<CTalToolbar> Make(QWidget *parent, Platform::Hwnd notify);

    // Loads the section and sets its look; answers the text-label mode
    // (20-22), or -1 when the section is missing.
    virtual int Init(Platform::Hwnd notify);
    virtual bool Load();
    // Writes the section into the GUI database document.
    virtual bool Save();
    // Rebuilds buttons and images; false (bar unchanged) for a style
    // outside 10-13.
    virtual bool SetStyle(int textLabel, int color, int style);
    virtual void InitButtonTable();
    virtual void InsertSeparatorEntry(int index);
    // A copy of the table entry of the command, valid until the next call.
    virtual const TBBUTTONEX *FindButton(int command);
    virtual void GetButtons(Entries &out) const;

    // 0 the available items, 1 the shown ones, else null.
    ItemList *GetItemList(int which);
    int GetTextLabel() const { return m_style.GetTextLabel(); }
    int GetColor() const { return m_style.GetColor(); }
    int GetStyle() const { return m_style.GetStyle(); }
    const ToolbarStyle &GetToolbarStyle() const { return m_style; }
    void SetLocked(bool locked) { m_style.SetLock(locked); }
    bool IsLocked() const { return m_style.IsLock(); }
    int GetTextMode() const { return m_textMode; }
    const QString &GetBandState() const { return m_bandState; }
    void SetBandState(const QString &state) { m_bandState = state; }
    Platform::Hwnd GetNotifyWnd() const { return m_notifyWnd; }

    // Customisation: the lists change, the bar follows.
    void ShowButton(int command);
    void AddOrRemoveButton(int command, int index, bool add);
    void MoveButton(int index, bool towardsStart);
    void ResetToDefault();
    void SetItemLists(const ItemList &shown, const ItemList &available, int textMode);
    // Copies whose icon number is the command's table image (-1 when none).
    void GetItemLists(ItemList *available, ItemList *shown) const;

    // The section's lines, for a document without it.
    bool ParseItems(XmlObj::Lines &section) override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;
    QString GetBeginTag() const override;
    QString GetEndTag() const override;
    QString GetItemPrefix() const override;

    // Hooks of the bar.
    bool ShowsLabel(int command) const override;
    QString GetButtonText(int command) const override;
    QString GetButtonTip(int command) const override;
    bool ShowButtonTip(int command) override;
    void OnButtonRightPress(int command, const QPoint &globalPos) override;
    bool HoldOpensDropDown(int command) const override;

protected:
    void RelayButtonEvent(CToolBarButton *button, QEvent *event) override;

private:
    const TBBUTTONEX *TableEntry(int command) const;
    const GUIitem *FindShown(int command) const;
    // Whether the item has a button on the bar (a command outside the table
    // shows as a separator).
    bool IsAdmitted(const GUIitem &item) const;
    // The bar position of a shown item; -1 for a position outside the list.
    int ControlIndexOf(int itemIndex) const;
    static TBBUTTONEX SeparatorEntry();
    static int TextModeFor(int textLabel);
    static int TextLabelFor(int textMode);

    ItemList m_availableItems;
    ItemList m_shownItems;
    Entries m_buttonTable;
    Platform::Hwnd m_notifyWnd = 0;
    int m_textMode = LabelsRight;
    ToolbarStyle m_style;
    CImageList m_disabledImages;
    QString m_bandState;
    TBBUTTONEX m_found;
};
