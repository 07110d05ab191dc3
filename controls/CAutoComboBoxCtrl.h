#pragma once

#include "controls/CDropWnd.h"
#include "controls/ListItem.h"

#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

class CTalEditCtrl;

// Combo box of our own with inline completion of the typed prefix and a
// suggestion drop-down of every item that contains the typed text.
// Notifications go to the owner through notify() (the combo-box codes) and
// changed() (text changed or a row chosen).
class CAutoComboBoxCtrl : public QWidget
{
    Q_OBJECT

public:
    // Window style bits.
    enum Style { CBS_SIMPLE = 1, CBS_DROPDOWN = 2, CBS_DROPDOWNLIST = 3, CBS_AUTOHSCROLL = 0x40, CBS_SORT = 0x100 };
    // Control style flags.
    enum CtrlStyle {
        ACBS_FLAT = 1,
        ACBS_BORDER3D = 2,
        ACBS_CHECKBOXES = 4,
        ACBS_AUTOCOMPLETE = 8,
        ACBS_SUGGEST = 0x10,
    };
    // Notification codes sent through notify().
    enum Notification {
        CBN_SELCHANGE = 1,
        CBN_SETFOCUS = 3,
        CBN_KILLFOCUS = 4,
        CBN_EDITUPDATE = 6,
        CBN_DROPDOWN = 7,
        CBN_CLOSEUP = 8,
        CBN_SELENDOK = 9,
        CBN_SELENDCANCEL = 10,
    };
    static constexpr int ACBN_CHANGED = 2090;
    static constexpr int EditId = 108;
    static constexpr int DropId = 6;

    explicit CAutoComboBoxCtrl(int windowStyle = CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_SORT, QWidget *parent = nullptr,
                               int id = 0);
    ~CAutoComboBoxCtrl() override;

    int Id() const { return m_id; }
    int WindowStyle() const { return m_windowStyle; }

    void SetFont(const QFont *font);
    const QFont *GetFont() const { return m_font.get(); }
    int GetCtrlStyle() const { return m_ctrlStyle; }
    void ModifyCtrlStyle(int remove, int add);
    int SetMaxVisibleItems(int n) { return m_rowLimit = n; }
    int GetMaxVisibleItems() const { return m_rowLimit; }
    void SetMinRowsBelow(int n) { m_minRowsBelow = n; }
    int GetMinRowsBelow() const { return m_minRowsBelow; }
    void SetNoCompleteList(const QStringList &list) { m_noComplete = list; }
    const QStringList &GetNoCompleteList() const { return m_noComplete; }
    int LimitText(int n);

    int AddString(const QString &text);
    int InsertString(int index, const QString &text);
    int DeleteString(int index);
    int ResetContent();
    void RemoveAllItems();
    int GetCount() const { return m_items.size(); }
    int GetLBText(int index, QString &text) const;
    int GetLBTextLen(int index) const;
    int GetItemData(int index) const;
    int SetItemData(int index, int value);
    int IsItemDisabled(int index) const;
    void SetItemDisabled(int index, bool disabled);
    int GetItemCheck(int index) const;
    void SetItemCheck(int index, bool checked);
    int FindStringPrefix(int start, const QString &text) const;
    int FindStringExact(int start, const QString &text) const;
    int SelectStringExact(int start, const QString &text);
    int SelectString(int start, const QString &text);
    int SetCurSel(int index);
    int GetCurSel() const;
    int CurrentIndex() const { return m_current; }

    QString GetWindowText() const;
    QString GetEditText() const { return GetWindowText(); }
    void SetWindowText(const QString &text);
    // Whether the text in the edit is the person's: typed, stepped through or
    // picked from the list since the program last set it, whether the edit
    // still has the focus or not.
    bool IsBeingEdited() const;
    // The program's text for the edit, where the person's own text comes
    // first: shown at once unless they have changed the text since it was
    // last set, else kept for RestoreWindowText. True when shown.
    bool OfferWindowText(const QString &text);
    // Gives the person's text up for the one the program set or offered last.
    void RestoreWindowText();
    void SetEditText(const QString &text) { SetWindowText(text); }
    int GetEditSel() const;
    int SetEditSel(int start, int end);
    void FocusAndSelectAll();
    CTalEditCtrl *Edit() const { return m_edit; }

    void ShowDropDown(bool show);
    bool GetDroppedState() const { return m_dropped; }
    bool GetDroppedControlRect(QRect *out) const;
    int GetTopIndex() const;
    int SetTopIndex(int row);
    CDropWnd *DropWindow() const { return m_drop; }

    void SelectPrevious();
    void SelectNext();

    // The private messages of the control.
    int OnSelectItem(int row);
    int OnCloseDropDown();
    int OnToggleDropDown();

    QString StripNoCompletePrefix(const QString &text) const;
    QRect ButtonRect() const;

signals:
    void notify(int code);
    void changed(qintptr wParam, qintptr lParam);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Whether focus for this reason selects an edit's text whole.
    static bool SelectsWhole(Qt::FocusReason reason);
    bool HandleKey(QKeyEvent *event);
    bool KeepsSuggestions(const QKeyEvent *event) const;
    void OnEditUpdate();
    void OnEditChange();
    void OpenDropDown(const ListItems &items);
    void ShowSuggestions(const ListItems &items);
    void CreateEdit();
    void Sort();
    void StepTo(int index);
    int ComboType() const { return m_windowStyle & 3; }
    bool IsValid(int index) const { return index >= 0 && index < m_items.size(); }

    int m_id;
    int m_windowStyle;
    int m_current = -1;
    CTalEditCtrl *m_edit = nullptr;
    QString m_keptText;
    // The text the program set or offered last.
    QString m_givenText;
    std::unique_ptr<QFont> m_font;
    int m_ctrlStyle = ACBS_BORDER3D;
    QPointer<CDropWnd> m_drop;
    // The drop-down closed last, hidden until the next opening.
    QPointer<CDropWnd> m_spareDrop;
    bool m_dropped = false;
    ListItems m_items;
    int m_wheelSum = 0;
    bool m_focusLook = false;
    bool m_setFocusSent = false;
    bool m_endedBySelection = false;
    bool m_firstPaint = true;
    int m_minRowsBelow = 5;
    bool m_completionAllowed = true;
    bool m_hot = false;
    int m_rowLimit = -1;
    bool m_changeGuard = false;
    bool m_edited = false;
    // Focused by FocusAndSelectAll while empty: the text set next comes selected whole.
    bool m_replaceWhole = false;
    QStringList m_noComplete;
};
