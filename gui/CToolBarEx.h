#pragma once

#include "gui/CImageList.h"
#include "gui/GUIitem.h"

#include <QRect>
#include <QToolBar>

#include <vector>

class CToolBarButton;
class QAction;

// A button bar rebuilt from entries: each entry describes one button (image,
// command, state, style) with its GUI item and a flag that admits it to the
// bar. Labels go below every button, to the right of the buttons whose owner
// says so, or nowhere. The owner answers labels, tips, double clicks and
// right presses through virtual hooks; a click posts the command to the main
// frame and a drop-down press asks for a menu at the button.
class CToolBarEx : public QToolBar
{
    Q_OBJECT
public:
    enum ButtonStyle : quint8 {
        StyleButton = 0x00,
        StyleSeparator = 0x01,
        StyleDropDown = 0x08,
        StyleWholeDropDown = 0x80,
    };
    enum ButtonState : quint8 {
        StateChecked = 0x01,
        StateEnabled = 0x04,
    };
    enum TextOption : int {
        LabelsBelow = 0,
        LabelsRight = 1,
        NoLabels = 2,
    };
    struct TBBUTTON
    {
        int image = 0;
        int command = 0;
        quint8 state = StateEnabled;
        quint8 style = StyleButton;
        quintptr data = 0;
        int text = -1;
    };

    struct TBBUTTONEX
    {
        TBBUTTON button;
        // Only admitted entries become buttons of the bar.
        bool admitted = true;
        GUIitem item;

        bool IsSeparator() const { return (button.style & StyleSeparator) != 0; }
    };
    using Entries = std::vector<TBBUTTONEX>;

    explicit CToolBarEx(QWidget *parent = nullptr);
    ~CToolBarEx() override;

    // Makes the bar a child of parent (the bar container's band).
    virtual bool Create(QWidget *parent);

    // Replaces every button by the admitted entries, with labels per option.
    virtual void SetButtons(const Entries &entries, int textOption);
    const Entries &GetEntries() const { return m_entries; }
    int GetTextOption() const { return m_textOption; }

    virtual void SetImageLists(const CImageList &hot, const CImageList &normal);
    void SetDisabledImageList(const CImageList &disabled);
    const CImageList &GetNormalImages() const { return m_normal; }
    const CImageList &GetHotImages() const { return m_hot; }
    const CImageList &GetDisabledImages() const { return m_disabled; }

    // The bar's buttons, separators included, in bar order.
    int GetButtonCount() const { return int(m_slots.size()); }
    // -1 when no button has that command.
    int CommandToIndex(int command) const;
    // 0 for a separator, -1 outside the bar.
    int GetCommandAt(int index) const;
    bool IsSeparatorAt(int index) const;
    CToolBarButton *ButtonAt(int index) const;
    CToolBarButton *ButtonOf(int command) const;

    // index -1 or past the end appends.
    bool InsertButton(int index, const TBBUTTONEX &entry);
    bool DeleteButton(int index);
    bool MoveButtonTo(int from, int to);

    bool EnableButton(int command, bool enable);
    bool CheckButton(int command, bool check);
    bool IsButtonEnabled(int command) const;
    bool IsButtonChecked(int command) const;

    // Where a popup of the button opens: the button's width along its
    // bottom edge in screen coordinates (height 0, top = bottom).
    QRect GetDropDownRect(int command) const;
    void Relayout();

    // Hooks of the owner.
    virtual bool ShowsLabel(int command) const;
    virtual bool TipsNeeded() const;
    virtual QString GetButtonText(int command) const;
    virtual QString GetButtonTip(int command) const;
    // True lets the bar show its own tooltip with the button tip.
    virtual bool ShowButtonTip(int command);
    virtual void OnButtonDoubleClick(int command);
    virtual void OnButtonRightPress(int command, const QPoint &globalPos);
    // Whether a press held on the button opens its drop-down.
    virtual bool HoldOpensDropDown(int command) const;
    // Posts the command message to the main frame.
    virtual void OnButtonCommand(int command);
    // Emits dropDownRequested with the rectangle under the button.
    virtual void OnDropDown(int command);

signals:
    void dropDownRequested(int command, const QRect &rect);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Every event of a button passes here first.
    virtual void RelayButtonEvent(CToolBarButton *button, QEvent *event);

private:
    struct Slot
    {
        TBBUTTONEX entry;
        QAction *action = nullptr;
        CToolBarButton *button = nullptr;
    };

    Slot MakeSlot(const TBBUTTONEX &entry, QAction *before);
    void ApplyLook(CToolBarButton *button, const TBBUTTONEX &entry) const;
    QIcon IconFor(int image) const;
    void ClearButtons();
    QAction *ActionAt(int index) const;

    Entries m_entries;
    std::vector<Slot> m_slots;
    int m_textOption = LabelsRight;
    CImageList m_normal;
    CImageList m_hot;
    CImageList m_disabled;
};
