/*
 * Runs the edit of one cell and reports its end a single time. Place sets the geometry, PlaceCaret
 * turns the key code that opened the edit into a caret or selection state, and ordinary typing
 * stays with QLineEdit. An ending key or a loss of focus leads to Finish, which emits ended and
 * closes the widget; closing also deletes it.
 */
#include "controls/CReportEditCtrl.h"

#include <QKeyEvent>
#include <QToolButton>

CReportEditCtrl::CReportEditCtrl(int item, int subItem, bool button, QWidget *parent)
    : QLineEdit(parent)
    , m_item(item)
    , m_subItem(subItem)
    , m_wantButton(button)
{
    setFrame(false);
    setAttribute(Qt::WA_DeleteOnClose);
}

void CReportEditCtrl::Place(const QRect &cell)
{
    QRect edit = cell;
    // A 100 by 18 cell gives an 82 wide edit and an 18 by 18 button; a cell at most 10 wider than
    // high gets no button, even if one was asked for.
    if (m_wantButton && cell.width() > cell.height() + 10) {
        edit.setWidth(cell.width() - cell.height());
        m_button = new QToolButton(parentWidget());
        m_button->setText(QStringLiteral("..."));
        m_button->setGeometry(edit.right() + 1, cell.top(), cell.height(), cell.height());
        m_button->setFocusPolicy(Qt::NoFocus);
        m_button->show();
        connect(m_button, &QToolButton::clicked, this, [this] { emit buttonPressed(this); });
        // The button is a child of the editor's parent, not of the editor, so it would outlive the
        // editor without this.
        connect(this, &QObject::destroyed, m_button, &QObject::deleteLater);
    }
    setGeometry(edit);
}

void CReportEditCtrl::PlaceCaret(int key)
{
    if (key == 1 || key == 13) {
        end(false);
        return;
    }
    if (key == 8) {
        end(false);
        backspace();
        return;
    }
    selectAll();
    // These codes leave the old text selected; any other code replaces it with its character, so
    // 65 leaves "A".
    if (key == 9 || (key >= 32 && key <= 40))
        return;
    insert(QString(QChar(key)));
}

int ReportEditEndKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    default:
        return 0;
    }
}

void CReportEditCtrl::keyPressEvent(QKeyEvent *event)
{
    const int endKey = ReportEditEndKey(event->key());
    if (!endKey) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Set before Finish, because receivers of ended may read LastKey.
    m_lastKey = endKey;
    event->accept();
    Finish();
}

void CReportEditCtrl::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    Finish();
}

void CReportEditCtrl::Finish()
{
    // Closing takes the focus away and can re-enter here through focusOutEvent; the flag is set
    // before the emit for the same reason.
    if (m_done)
        return;
    m_done = true;
    emit ended(this);
    close();
}
