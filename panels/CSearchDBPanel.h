#pragma once

#include "core/TalUrl.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

// The search box a tree panel lays over its tree (template 219): a text
// field with the recent search texts, a search button, a check box that
// keeps earlier results, and the list of what was found. The panel that
// owns it does the search; a double click opens a result.
class CSearchDBPanel : public QWidget
{
    Q_OBJECT

public:
    enum { IDD = 219, IDC_RESULTS = 1168, IDC_SEARCH = 1169, IDC_FIELD = 1170, IDC_ADD = 1171 };

    // Fills the list with what matches the text; false when nothing does.
    using Searcher = std::function<bool(const QString &text, QList<WinMsgCom::TalUrl> &found)>;
    // Opens an address, in a new window or the current one.
    using Opener = std::function<void(const QString &address, bool newWindow)>;

    explicit CSearchDBPanel(QWidget *parent, Searcher searcher);

    // Lays a new box in the tree's place in its panel's layout and hides the tree.
    static CSearchDBPanel *LayOver(QWidget *tree, Searcher searcher);
    // Gives the place back to the tree and goes.
    void TakeOff(QWidget *tree);

    static void SetOpener(Opener opener);
    // The search texts of every box, newest first.
    static QStringList History();
    static void ClearHistory();

    // Searches the field's text; false when nothing was searched or found.
    bool Search();
    void OpenRow(int row, bool newWindow);
    QComboBox *Field() const { return m_field; }
    QListWidget *Results() const { return m_list; }
    QCheckBox *AddToResults() const { return m_add; }

private:
    void AddQuery(const QString &text);

    Searcher m_searcher;
    QComboBox *m_field;
    QPushButton *m_button;
    QCheckBox *m_add;
    QListWidget *m_list;
    QList<WinMsgCom::TalUrl> m_results;
    QString m_lastQuery;
};
