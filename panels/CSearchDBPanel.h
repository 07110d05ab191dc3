#pragma once

#include "core/records/TalUrl.h"
#include "platform/MessageReceiver.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class CTalMenu;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

// The search box a tree panel lays over its tree (template 219): a text
// field with the program's query history, a search button, a check box that
// keeps earlier results, and the list of what was found. The panel that
// owns it does the search; a double click opens the selected results, a
// right click offers them to open, save as a session or as shortcut files.
// Its queries join the quick-search bar's history, and a cleared history
// empties its field (InUse, 2046).
class CSearchDBPanel : public QWidget, public Platform::MessageReceiver
{
    Q_OBJECT

public:
    enum { IDD = 219, IDC_RESULTS = 1168, IDC_SEARCH = 1169, IDC_FIELD = 1170, IDC_ADD = 1171 };

    // Fills the list with what matches the text; false when nothing does.
    using Searcher = std::function<bool(const QString &text, QList<WinMsgCom::TalUrl> &found)>;
    // Opens an address, in a new window or the current one.
    using Opener = std::function<void(const QString &address, bool newWindow)>;

    explicit CSearchDBPanel(QWidget *parent, Searcher searcher);
    ~CSearchDBPanel() override;

    // Lays a new box in the tree's place in its panel's layout and hides the tree.
    static CSearchDBPanel *LayOver(QWidget *tree, Searcher searcher);
    // Gives the place back to the tree and goes.
    void TakeOff(QWidget *tree);

    static void SetOpener(Opener opener);
    // The program's query history, newest first.
    static QStringList History();
    static void ClearHistory();

    // Searches the field's text; false when nothing was searched or found.
    bool Search();
    void OpenRow(int row, bool newWindow);
    // The selected results, in row order.
    QList<WinMsgCom::TalUrl> SelectedResults() const;
    // One selected result opens as asked (Shift for a new window), several each in a new window.
    void OpenSelection(bool newWindow);
    // Runs a command of the result menu (open, open in new windows, save as
    // a session, export as shortcut files, clear); false for other ids.
    bool OnCommand(int command);
    CTalMenu *ResultMenu();

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;
    QComboBox *Field() const { return m_field; }
    QListWidget *Results() const { return m_list; }
    QCheckBox *AddToResults() const { return m_add; }

private:
    class BusyControls;
    void AddQuery(const QString &text);
    void ShowResultMenu(const QPoint &at);

    Searcher m_searcher;
    QComboBox *m_field;
    QPushButton *m_button;
    QCheckBox *m_add;
    QListWidget *m_list;
    QList<WinMsgCom::TalUrl> m_results;
    QString m_lastQuery;
    CTalMenu *m_menu = nullptr;
};
