/*
 * Paints a combo box, keeps its item list and shows rows in a separate popup window. That popup is
 * either the full list, with m_drop and m_dropped both set, or suggestions for typed text, with
 * m_drop alone set, and many branches depend on which it is. Keys reach HandleKey through the
 * edit's event filter or, without an edit, through keyPressEvent; the edit's text changes then run
 * OnEditUpdate and OnEditChange. m_keptText mirrors the chosen or set text, m_edited says whether
 * the person changed it, and m_changeGuard keeps the control's own writes from being completed
 * like typing.
 */
#include "controls/CAutoComboBoxCtrl.h"

#include "controls/CDropListBox.h"
#include "controls/CDropWnd.h"
#include "controls/CTalEditCtrl.h"
#include "controls/DialogTemplate.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace {

// Holds the change guard for the control's own writes of the edit text.
class GuardScope
{
public:
    explicit GuardScope(bool &guard) : m_guard(guard), m_old(guard) { m_guard = true; }
    // Puts the earlier value back instead of false, so scopes can nest: OnSelectItem holds the
    // guard while SetWindowText takes and releases its own, and the guard stays set for the rest
    // of the outer scope.
    ~GuardScope() { m_guard = m_old; }

private:
    bool &m_guard;
    bool m_old;
};

// ButtonRect and resizeEvent both take the button's width from here, which keeps the edit from
// running under the button.
int scrollExtent(const QWidget *widget)
{
    return widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

} // namespace

// The parent's font is copied before CreateEdit runs, so the new edit picks it up from m_font. An
// edit is made for CBS_DROPDOWN alone; code shared by the combo types has to allow for a null
// m_edit.
CAutoComboBoxCtrl::CAutoComboBoxCtrl(int windowStyle, QWidget *parent, int id)
    : QWidget(parent)
    , m_id(id)
    , m_windowStyle(windowStyle)
{
    setFocusPolicy(Qt::StrongFocus);
    // Move events are needed with no button held, otherwise the hot look of the button would not
    // follow the pointer.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent must cover the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (id)
        DialogTemplate::setId(this, id);
    if (parent) {
        const QFont parentFont = parent->font();
        SetFont(&parentFont);
    }
    if (ComboType() == CBS_DROPDOWN)
        CreateEdit();
}

// At most one popup exists, held by either m_drop or m_spareDrop. The QPointers read null if it
// was already destroyed elsewhere, and deleting null does nothing.
CAutoComboBoxCtrl::~CAutoComboBoxCtrl()
{
    m_dropped = false;
    delete m_drop.data();
    delete m_spareDrop.data();
}

void CAutoComboBoxCtrl::CreateEdit()
{
    m_edit = new CTalEditCtrl(this);
    DialogTemplate::setId(m_edit, EditId);
    m_edit->setFrame(false);
    if (m_font)
        m_edit->setFont(*m_font);
    // Set before the signals are connected, so the initial text is not reported as a change.
    m_edit->setText(m_keptText);
    m_edit->installEventFilter(this);
    // Focus given to the control lands in the edit. With an edit present, focus is therefore
    // handled in eventFilter and not in focusInEvent.
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        OnEditUpdate();
        OnEditChange();
    });
    // Qt sends textEdited for the person's changes but not for setText, which is what lets
    // m_edited tell the two apart.
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        m_edited = true;
        m_replaceWhole = false;
    });
    // Places the edit at once; resizeEvent doesn't use its argument, so null is fine.
    resizeEvent(nullptr);
}

void CAutoComboBoxCtrl::SetFont(const QFont *font)
{
    if (!font)
        return;
    // A private copy is kept because OpenDropDown applies it to the popup's list later, when the
    // caller's font may be gone.
    m_font = std::make_unique<QFont>(*font);
    setFont(*m_font);
    if (m_edit)
        m_edit->setFont(*m_font);
    update();
}

// Bits in add win over the same bits in remove, and adding one border style drops the other. From
// ACBS_BORDER3D (2), adding ACBS_FLAT (1) gives (2 & ~2) | 1 = 1. The edit is laid out again
// because its inset depends on the border.
void CAutoComboBoxCtrl::ModifyCtrlStyle(int remove, int add)
{
    if (add & ACBS_FLAT)
        remove |= ACBS_BORDER3D;
    else if (add & ACBS_BORDER3D)
        remove |= ACBS_FLAT;
    m_ctrlStyle = (m_ctrlStyle & ~remove) | add;
    resizeEvent(nullptr);
    update();
}

int CAutoComboBoxCtrl::LimitText(int n)
{
    if (!m_edit)
        return -1;
    // Zero stands for the largest limit, 65535 characters, not for an edit that takes nothing.
    m_edit->setMaxLength(n == 0 ? 0xFFFF : n);
    return 1;
}

void CAutoComboBoxCtrl::Sort()
{
    // Compares code units, so case counts and "B" sorts before "a". Equal texts keep their order
    // of arrival.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const ListItem &a, const ListItem &b) { return a.text < b.text; });
}

int CAutoComboBoxCtrl::AddString(const QString &text)
{
    m_items.append(ListItem(text));
    if (!(m_windowStyle & CBS_SORT))
        return m_items.size() - 1;
    Sort();
    // Sorting may have moved the new item, so its place is looked up again. A shorter text sorts
    // ahead of longer ones that begin with it, so the prefix search meets "ab" before "abc"; among
    // equal texts the first one's index is returned.
    return FindStringPrefix(-1, text);
}

// Inserts exactly where told, without sorting even under CBS_SORT. An index out of range, -1
// included, appends.
int CAutoComboBoxCtrl::InsertString(int index, const QString &text)
{
    if (index < 0 || index >= m_items.size()) {
        m_items.append(ListItem(text));
        return m_items.size() - 1;
    }
    m_items.insert(index, ListItem(text));
    // Keeps the selection on the same item: with m_current 2, an insertion at 1 moves it to 3.
    if (index <= m_current)
        ++m_current;
    return index;
}

int CAutoComboBoxCtrl::DeleteString(int index)
{
    if (!IsValid(index))
        return -1;
    m_items.removeAt(index);
    return m_items.size();
}

int CAutoComboBoxCtrl::ResetContent()
{
    m_items.clear();
    return 0;
}

void CAutoComboBoxCtrl::RemoveAllItems()
{
    m_items.clear();
    m_keptText.clear();
    update();
}

// Returns the length plus one for a terminating null, so "abc" gives 4. An empty list leaves the
// caller's string as it was, while a bad index in a filled list clears it.
int CAutoComboBoxCtrl::GetLBText(int index, QString &text) const
{
    if (m_items.isEmpty())
        return -1;
    if (!IsValid(index)) {
        text.clear();
        return -1;
    }
    text = m_items.at(index).text;
    return text.size() + 1;
}

int CAutoComboBoxCtrl::GetLBTextLen(int index) const
{
    return IsValid(index) ? m_items.at(index).text.size() + 1 : -1;
}

// A stored value of -1 can't be told from a bad index.
int CAutoComboBoxCtrl::GetItemData(int index) const
{
    return IsValid(index) ? m_items.at(index).data : -1;
}

int CAutoComboBoxCtrl::SetItemData(int index, int value)
{
    if (!IsValid(index))
        return -1;
    m_items[index].data = value;
    return 0;
}

// Three answers: 1, 0, or -1 for a bad index. Compare with 1, because -1 counts as true in a plain
// test.
int CAutoComboBoxCtrl::IsItemDisabled(int index) const
{
    return IsValid(index) ? m_items.at(index).disabled : -1;
}

void CAutoComboBoxCtrl::SetItemDisabled(int index, bool disabled)
{
    if (IsValid(index))
        m_items[index].disabled = disabled ? 1 : 0;
}

int CAutoComboBoxCtrl::GetItemCheck(int index) const
{
    return IsValid(index) ? m_items.at(index).checked : -1;
}

void CAutoComboBoxCtrl::SetItemCheck(int index, bool checked)
{
    if (IsValid(index))
        m_items[index].checked = checked ? 1 : 0;
}

// Gives the first item at or after start that begins with text, matching case; a negative start
// means the first item. Text equal to an entry of the no-complete list, in whatever case, finds
// nothing.
int CAutoComboBoxCtrl::FindStringPrefix(int start, const QString &text) const
{
    if (m_items.isEmpty())
        return -1;
    for (const QString &entry : m_noComplete) {
        if (entry.compare(text, Qt::CaseInsensitive) == 0)
            return -1;
    }
    for (int i = qMax(0, start); i < m_items.size(); ++i) {
        if (m_items.at(i).text.startsWith(text))
            return i;
    }
    return -1;
}

// The item at start is itself examined, so to go on after a hit pass that index plus one.
// Duplicates yield the first match.
int CAutoComboBoxCtrl::FindStringExact(int start, const QString &text) const
{
    if (m_items.isEmpty() || start > m_items.size())
        return -1;
    for (int i = qMax(0, start); i < m_items.size(); ++i) {
        if (m_items.at(i).text == text)
            return i;
    }
    return -1;
}

// Leaves the selection alone when nothing matches, unlike SelectString, which passes the -1 on to
// SetCurSel and so clears it.
int CAutoComboBoxCtrl::SelectStringExact(int start, const QString &text)
{
    const int index = FindStringExact(start, text);
    if (index < 0)
        return -1;
    m_current = index;
    m_keptText = m_items.at(index).text;
    update();
    return index;
}

int CAutoComboBoxCtrl::SelectString(int start, const QString &text)
{
    return SetCurSel(FindStringExact(start, text));
}

// Changes m_current and m_keptText but not the edit's text; paintEvent carries a selection into
// the edit once, at the first paint that has one. An index of -1 clears the selection, and other
// indexes outside a filled list change nothing.
int CAutoComboBoxCtrl::SetCurSel(int index)
{
    if (index == -1) {
        m_current = -1;
        m_keptText.clear();
        update();
        return -1;
    }
    if (m_items.isEmpty()) {
        // Remembered although there is nothing to select yet: once enough items are added the
        // index becomes valid and paintEvent takes its text.
        m_current = index;
        return -1;
    }
    if (index < -1 || index >= m_items.size())
        return -1;
    // Choosing the entry already shown paints nothing: in a window that holds
    // a web view each repaint flushes the whole window.
    const bool same = index == m_current && m_keptText == m_items.at(index).text;
    m_current = index;
    m_keptText = m_items.at(index).text;
    if (!same)
        update();
    return index;
}

// Looks the shown text up among the items, so it gives -1 while the edit holds text that is no
// item, whatever m_current says. CurrentIndex returns the stored index instead.
int CAutoComboBoxCtrl::GetCurSel() const
{
    return FindStringExact(-1, GetWindowText());
}

QString CAutoComboBoxCtrl::GetWindowText() const
{
    return m_edit ? m_edit->text() : m_keptText;
}

void CAutoComboBoxCtrl::SetWindowText(const QString &text)
{
    GuardScope guard(m_changeGuard);
    // Both texts and the cleared m_edited must be in place before the early return below, so that
    // setting the text already shown still marks it as the program's.
    m_keptText = text;
    m_givenText = text;
    m_edited = false;
    // The text already shown stays as it is, with its selection and caret:
    // a shortcut's selection survives a late report of the same text, and no
    // repaint is asked for.
    if (!m_edit || m_edit->text() == text)
        return;
    // A text selected whole stays selected whole, so what is typed next still
    // replaces it; so does the text that fills an edit focused to be replaced
    // while it was empty (Alt+A before the first page's address came). The
    // edit may be waiting for its window's activation to have the focus.
    const bool wholeSelected =
        m_edit->hasSelectedText() ? m_edit->selectedText() == m_edit->text() : m_replaceWhole;
    // setText drops the selection, which is why wholeSelected is worked out beforehand.
    // OnEditUpdate is held off by the guard, but OnEditChange is not guarded and still emits
    // changed() when no popup is shown.
    m_edit->setText(text);
    m_replaceWhole = false;
    if (wholeSelected)
        m_edit->selectAll();
}

bool CAutoComboBoxCtrl::IsBeingEdited() const
{
    return m_edit && m_edited;
}

bool CAutoComboBoxCtrl::OfferWindowText(const QString &text)
{
    // Stored before the test, so a refused offer is what RestoreWindowText brings back.
    m_givenText = text;
    if (IsBeingEdited())
        return false;
    SetWindowText(text);
    return true;
}

void CAutoComboBoxCtrl::RestoreWindowText()
{
    if (!IsBeingEdited())
        return;
    SetWindowText(m_givenText);
    m_edit->selectAll();
}

// Packs the selection end in the high 16 bits and the start in the low 16: a selection from 2 to 5
// gives (5 << 16) | 2 = 327682. Without a selection both halves hold the caret position.
int CAutoComboBoxCtrl::GetEditSel() const
{
    if (ComboType() != CBS_DROPDOWN || !m_edit)
        return -1;
    const int start = m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
    const int end = m_edit->hasSelectedText() ? m_edit->selectionEnd() : start;
    return (end << 16) | (start & 0xFFFF);
}

int CAutoComboBoxCtrl::SetEditSel(int start, int end)
{
    if (ComboType() != CBS_DROPDOWN || !m_edit)
        return -1;
    if (end < 0)
        end = m_edit->text().size();
    // Qt takes a start and a length, so 2 and 5 become setSelection(2, 3). A negative end was
    // replaced by the text's length above.
    m_edit->setSelection(start, end - start);
    return 1;
}

// The person's own text stays theirs, selected whole.
void CAutoComboBoxCtrl::FocusAndSelectAll()
{
    setFocus();
    if (m_edit) {
        m_edit->setFocus();
        m_edit->selectAll();
        // Selecting all of an empty edit leaves no selection for SetWindowText to recognise, so
        // the wish is remembered here.
        m_replaceWhole = m_edit->text().isEmpty();
    }
}

// Works on the full list: suggestions have m_dropped false, so hiding leaves them up, and showing
// turns the popup already there into the dropped one.
void CAutoComboBoxCtrl::ShowDropDown(bool show)
{
    if (show && !m_dropped)
        OnToggleDropDown();
    else if (!show && m_dropped)
        OnCloseDropDown();
    update();
}

bool CAutoComboBoxCtrl::GetDroppedControlRect(QRect *out) const
{
    if (!m_dropped || !m_drop || !out)
        return false;
    *out = m_drop->geometry();
    return true;
}

int CAutoComboBoxCtrl::GetTopIndex() const
{
    return (m_dropped && m_drop) ? m_drop->List()->GetTopRow() : -1;
}

int CAutoComboBoxCtrl::SetTopIndex(int row)
{
    if (!m_dropped || !m_drop)
        return -1;
    m_drop->List()->SetTopRow(row);
    return 0;
}

QString CAutoComboBoxCtrl::StripNoCompletePrefix(const QString &text) const
{
    for (const QString &entry : m_noComplete) {
        if (!entry.isEmpty() && text.startsWith(entry))
            return text.mid(entry.size());
    }
    return text;
}

QRect CAutoComboBoxCtrl::ButtonRect() const
{
    const int extent = scrollExtent(this);
    return QRect(width() - extent, 0, extent, height());
}

// One window serves every opening: a top-level window made and destroyed
// for each address typed costs more than the rows it shows.
void CAutoComboBoxCtrl::OpenDropDown(const ListItems &items)
{
    CDropWnd *drop = m_spareDrop.data();
    // Cleared so the popup is held by one pointer at a time. OnCloseDropDown puts it back here.
    m_spareDrop = nullptr;
    if (drop) {
        drop->Reuse(items, m_ctrlStyle);
    } else {
        drop = new CDropWnd(this, items, m_ctrlStyle);
        drop->Create();
    }
    m_drop = drop;
    if (m_font)
        drop->List()->setFont(*m_font);
    drop->show();
    drop->raise();
    // Sent for suggestions as well as for the full list, and before OnToggleDropDown sets
    // m_dropped, so a handler still sees GetDroppedState as false.
    emit notify(CBN_DROPDOWN);
}

// The suggestions already shown take the new rows in place: a drop-down
// window made again for each key typed has the main window drawn again each
// time it goes.
void CAutoComboBoxCtrl::ShowSuggestions(const ListItems &items)
{
    if (m_drop && !m_dropped) {
        m_drop->SetItems(items);
        return;
    }
    // Reached with nothing shown or with the full list down. In the second case the close parks
    // the window and the opening takes it straight back.
    OnCloseDropDown();
    OpenDropDown(items);
}

int CAutoComboBoxCtrl::OnCloseDropDown()
{
    if (!m_drop)
        return 1;
    CDropWnd *drop = m_drop;
    // Cleared before hide(), so a call that comes in while the window is going returns at once and
    // the notifications go out a single time. Calling this with nothing open does nothing.
    m_drop = nullptr;
    drop->hide();
    m_dropped = false;
    m_spareDrop = drop;
    update(ButtonRect());
    // OnSelectItem sets the flag so that a pick is not followed by a cancel. It serves one close
    // and is then reset.
    if (m_endedBySelection)
        m_endedBySelection = false;
    else
        emit notify(CBN_SELENDCANCEL);
    emit notify(CBN_CLOSEUP);
    return 1;
}

int CAutoComboBoxCtrl::OnToggleDropDown()
{
    if (m_dropped) {
        OnCloseDropDown();
        return 1;
    }
    // Suggestions already on screen keep their rows; marking them dropped just makes them count as
    // the open list from here on.
    if (!m_drop)
        OpenDropDown(m_items);
    if (m_drop)
        m_drop->show();
    m_dropped = true;
    update();
    return 1;
}

// row counts in the popup's rows, which may be a filtered set. Row 0 of the suggestions can be
// item 7 of m_items, so the index is found again by text.
int CAutoComboBoxCtrl::OnSelectItem(int row)
{
    if (!m_drop || row < 0 || row >= m_drop->Items().size())
        return 0;
    const QString text = m_drop->Items().at(row).text;
    {
        GuardScope guard(m_changeGuard);
        m_keptText = text;
        m_current = FindStringExact(0, text);
        SetWindowText(text);
        // Must follow SetWindowText, which clears it: a picked text counts as the person's own.
        m_edited = true;
        if (m_edit) {
            m_edit->setText(text);
            m_edit->setFocus();
            m_edit->selectAll();
        }
    }
    m_endedBySelection = true;
    emit notify(CBN_SELENDOK);
    update(ButtonRect());
    emit notify(CBN_SELCHANGE);
    // row goes first and the id second here, while OnEditChange sends the id first and 0 second.
    emit changed(row, m_id);
    update();
    // Comes last, so the owner hears of the choice before CBN_CLOSEUP, and m_drop stays set during
    // the text writes, which keeps OnEditChange quiet.
    OnCloseDropDown();
    return 1;
}

// index must be valid. m_edited is set before the edit's text changes, so handlers of that change
// already see the text as the person's.
void CAutoComboBoxCtrl::StepTo(int index)
{
    m_current = index;
    m_keptText = m_items.at(index).text;
    m_edited = true;
    // Not guarded: the typing processing follows the new text.
    if (m_edit)
        m_edit->setText(m_keptText);
    update();
}

// With a popup open this moves its highlight and leaves the selection to a later pick. Otherwise
// it steps to the nearest enabled item above, without wrapping: from 3 with item 2 disabled it
// goes to 1. With no selection it starts at the last item.
void CAutoComboBoxCtrl::SelectPrevious()
{
    if (m_drop) {
        const int selected = m_drop->List()->currentRow();
        if (selected > 0)
            m_drop->List()->SelectRow(selected - 1);
        return;
    }
    const int before = m_current;
    const int from = m_current < 0 ? m_items.size() - 1 : m_current - 1;
    // Clamped because m_current can lie past the end after items were removed: with 4 items and
    // m_current 9 the search starts at 3.
    for (int i = qMin(from, int(m_items.size()) - 1); i >= 0; --i) {
        if (!m_items.at(i).disabled) {
            StepTo(i);
            break;
        }
    }
    if (m_current != before) {
        emit notify(CBN_SELENDOK);
        emit notify(CBN_SELCHANGE);
    }
}

void CAutoComboBoxCtrl::SelectNext()
{
    if (m_drop) {
        CDropListBox *list = m_drop->List();
        const int selected = list->currentRow();
        if (selected < 0)
            list->SelectRow(0);
        else if (selected < list->count())
            list->SelectRow(selected + 1);
        return;
    }
    const int before = m_current;
    const int from = m_current < 0 ? 0 : m_current + 1;
    for (int i = from; i < m_items.size(); ++i) {
        if (!m_items.at(i).disabled) {
            StepTo(i);
            break;
        }
    }
    // Nothing is sent when no enabled item lies further down and the selection stays put.
    if (m_current != before) {
        emit notify(CBN_SELENDOK);
        emit notify(CBN_SELCHANGE);
    }
}

void CAutoComboBoxCtrl::OnEditUpdate()
{
    if (m_changeGuard || !m_edit)
        return;
    // Copied before completion, so the suggestions below are matched against what was typed and
    // not against the completed text.
    const QString typed = m_edit->text();
    // Completion and suggestions belong to typing, so text set while the focus is elsewhere skips
    // them.
    if (m_edit->hasFocus()) {
        if ((m_ctrlStyle & ACBS_AUTOCOMPLETE) && m_completionAllowed) {
            if (typed.isEmpty())
                return;
            for (const ListItem &item : std::as_const(m_items)) {
                if (!item.text.startsWith(typed))
                    continue;
                GuardScope guard(m_changeGuard);
                m_edit->setText(item.text);
                // The added tail is selected so the next character replaces it: "exa" completed to
                // "example" selects 4 characters from position 3.
                m_edit->setSelection(typed.size(), item.text.size() - typed.size());
                break;
            }
        }
        // Set false by Backspace and Delete; completing then would put back what was just deleted.
        if (!m_completionAllowed) {
            OnCloseDropDown();
        } else if (m_ctrlStyle & ACBS_SUGGEST) {
            if (typed.isEmpty()) {
                OnCloseDropDown();
                return;
            }
            const QString stripped = StripNoCompletePrefix(typed);
            ListItems suggestions;
            if (stripped.size() > 2) {
                for (const ListItem &item : std::as_const(m_items)) {
                    const QString own = StripNoCompletePrefix(item.text);
                    // Finds the typed text anywhere in the item but leaves out an item equal to
                    // it: "book" offers "my book" and not "book".
                    if (own != stripped && own.contains(stripped))
                        suggestions.append(item);
                }
            }
            if (suggestions.isEmpty())
                OnCloseDropDown();
            else
                ShowSuggestions(suggestions);
        }
    }
    // Held back while a popup is showing; OnEditChange applies the same rule to changed().
    if (!m_drop)
        emit notify(CBN_EDITUPDATE);
}

void CAutoComboBoxCtrl::OnEditChange()
{
    if (!m_drop)
        emit changed(m_id, 0);
}

// Returns true when the key is used up, which keeps it from the edit or the base class. The filter
// runs before the edit acts on the key, so m_completionAllowed is already right when the text
// changes.
bool CAutoComboBoxCtrl::HandleKey(QKeyEvent *event)
{
    m_completionAllowed = true;
    const bool alt = event->modifiers() & Qt::AltModifier;
    const int key = event->key();
    if (alt) {
        if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Space) {
            OnToggleDropDown();
            return false;
        }
        OnCloseDropDown();
        return false;
    }
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        m_completionAllowed = false;
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_drop)
            return false;
        // A highlighted row makes Enter a choice and the key ends here. With no row highlighted
        // the popup closes and the key goes on, so typed text can still be confirmed.
        if (const int row = m_drop->List()->currentRow(); row >= 0) {
            OnSelectItem(row);
            OnCloseDropDown();
            return true;
        }
        OnCloseDropDown();
        update();
        return false;
    case Qt::Key_Escape:
        if (m_drop) {
            OnCloseDropDown();
            update();
        }
        return true;
    case Qt::Key_Up:
        if (m_drop)
            SelectPrevious();
        else
            OnToggleDropDown();
        return true;
    case Qt::Key_Down:
        if (m_drop)
            SelectNext();
        else
            OnToggleDropDown();
        return true;
    case Qt::Key_Right:
        if (!(m_ctrlStyle & ACBS_AUTOCOMPLETE))
            return false;
        if (!m_edit) {
            OnCloseDropDown();
            return true;
        }
        // With the caret at the end and nothing selected, Right asks for completion. The text
        // doesn't change, so no signal would start it and OnEditUpdate is called directly.
        if (!m_edit->hasSelectedText() && m_edit->cursorPosition() == m_edit->text().size()) {
            OnEditUpdate();
            return true;
        }
        return false;
    default:
        // A character typed changes the suggestions shown where they stand.
        if (!KeepsSuggestions(event))
            OnCloseDropDown();
        return false;
    }
}

bool CAutoComboBoxCtrl::KeepsSuggestions(const QKeyEvent *event) const
{
    if (!m_drop || m_dropped || !(m_ctrlStyle & ACBS_SUGGEST))
        return false;
    // The shift that types a capital, a colon or, with AltGr, a third
    // character on a key is part of typing that character.
    const int key = event->key();
    if (key == Qt::Key_Shift || key == Qt::Key_AltGr || key == Qt::Key_CapsLock)
        return true;
    const QString text = event->text();
    // Tab carries text that isn't printable and the arrow keys carry none, so neither counts as
    // typing.
    return !text.isEmpty() && text.at(0).isPrint();
}

bool CAutoComboBoxCtrl::SelectsWhole(Qt::FocusReason reason)
{
    return reason == Qt::ShortcutFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

bool CAutoComboBoxCtrl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return HandleKey(static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            OnCloseDropDown();
        return false;
    case QEvent::FocusIn:
        m_focusLook = false;
        // Focus that selects the text whole finds nothing to select yet.
        if (m_edit->text().isEmpty() && SelectsWhole(static_cast<QFocusEvent *>(event)->reason()))
            m_replaceWhole = true;
        // Pairs CBN_SETFOCUS with CBN_KILLFOCUS: a focus loss while the popup is up sends no kill,
        // so the return must not send a second set.
        if (!m_setFocusSent) {
            m_setFocusSent = true;
            emit notify(CBN_SETFOCUS);
        }
        return false;
    case QEvent::FocusOut: {
        m_focusLook = false;
        update();
        // The window's deactivation leaves the selection and the caret where
        // they are: the focus comes back to them with the window, and what
        // is typed then goes where the person left off.
        const bool windowLeft = static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason;
        if (!windowLeft)
            m_replaceWhole = false;
        QWidget *next = QApplication::focusWidget();
        if (m_drop || next == this)
            return false;
        emit notify(CBN_SELENDCANCEL);
        emit notify(CBN_KILLFOCUS);
        m_setFocusSent = false;
        if (windowLeft)
            return false;
        m_edit->deselect();
        // Brings the start of a long text back into view once the focus has moved elsewhere.
        m_edit->setCursorPosition(0);
        return false;
    }
    default:
        return false;
    }
}

void CAutoComboBoxCtrl::keyPressEvent(QKeyEvent *event)
{
    if (!HandleKey(event))
        QWidget::keyPressEvent(event);
}

void CAutoComboBoxCtrl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_focusLook = true;
    update();
    // Controls with an edit report focus from eventFilter, so this is limited to the type without
    // one.
    if (ComboType() == CBS_DROPDOWNLIST)
        emit notify(CBN_SETFOCUS);
}

void CAutoComboBoxCtrl::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    OnCloseDropDown();
    m_focusLook = false;
    update();
    if (ComboType() == CBS_DROPDOWNLIST) {
        emit notify(CBN_SELENDCANCEL);
        emit notify(CBN_KILLFOCUS);
    }
}

void CAutoComboBoxCtrl::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (m_edit)
            m_edit->setEnabled(isEnabled());
        update();
    }
}

void CAutoComboBoxCtrl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        setFocus();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (!hasFocus() && !(m_edit && m_edit->hasFocus()))
        setFocus();
    const bool onButton = ButtonRect().contains(event->position().toPoint());
    // The button alone opens a control with an edit, while a drop-down list opens from a click
    // anywhere on it.
    if ((ComboType() == CBS_DROPDOWN && onButton) || ComboType() == CBS_DROPDOWNLIST)
        OnToggleDropDown();
    update();
}

void CAutoComboBoxCtrl::mouseMoveEvent(QMouseEvent *event)
{
    bool hot = m_hot;
    if (ComboType() == CBS_DROPDOWN)
        hot = ButtonRect().contains(event->position().toPoint());
    else if (ComboType() == CBS_DROPDOWNLIST)
        hot = rect().contains(event->position().toPoint());
    if (hot != m_hot) {
        m_hot = hot;
        update(ButtonRect());
    }
    QWidget::mouseMoveEvent(event);
}

void CAutoComboBoxCtrl::leaveEvent(QEvent *event)
{
    if (m_hot) {
        m_hot = false;
        update(ButtonRect());
    }
    QWidget::leaveEvent(event);
}

void CAutoComboBoxCtrl::wheelEvent(QWheelEvent *event)
{
    event->accept();
    // Adds up small deltas until a full notch of 120 is reached: three of 40 make one step. The
    // sum then restarts at zero, so a single delta of 200 is also one step.
    m_wheelSum += event->angleDelta().y();
    if (m_wheelSum > -120 && m_wheelSum < 120)
        return;
    const bool up = m_wheelSum >= 120;
    m_wheelSum = 0;
    if (m_dropped && m_drop) {
        CDropListBox *list = m_drop->List();
        const int top = list->GetTopRow();
        list->SetTopRow(up ? qMax(0, top - 3) : qMin(list->count(), top + 3));
        return;
    }
    if (up)
        SelectPrevious();
    else
        SelectNext();
}

void CAutoComboBoxCtrl::resizeEvent(QResizeEvent *)
{
    if (!m_edit)
        return;
    // With a width of 200, a height of 24 and a button of 17, the edit gets 183 by 24; the 3D
    // border reduces that to 178 by 18, placed at (3, 4).
    QRect r = rect().adjusted(0, 0, -scrollExtent(this), 0);
    if (m_ctrlStyle & ACBS_BORDER3D && !(m_ctrlStyle & ACBS_FLAT))
        r.adjust(3, 4, -2, -2);
    m_edit->setGeometry(r);
}

void CAutoComboBoxCtrl::paintEvent(QPaintEvent *)
{
    // A valid selection decides the kept text at each paint, so changes to the items under
    // m_current show up here.
    if (m_current != -1 && IsValid(m_current))
        m_keptText = m_items.at(m_current).text;
    // Waits for the first paint that has a selection, not simply the first paint, since the flag
    // stays set while m_current is -1.
    if (m_firstPaint && m_edit && m_current != -1) {
        m_firstPaint = false;
        // What the person typed before the control was first drawn stays.
        if (!m_edited)
            SetWindowText(m_keptText);
        m_edit->setEnabled(isEnabled());
    }

    QPainter painter(this);
    const QPalette &pal = palette();
    const bool enabled = isEnabled();
    QRect button = ButtonRect();
    QRect text = rect().adjusted(0, 0, -button.width() - 1, 0);
    painter.fillRect(rect(), enabled ? pal.color(QPalette::Base) : pal.color(QPalette::Button));

    if (!(m_ctrlStyle & ACBS_FLAT) && (m_ctrlStyle & ACBS_BORDER3D)) {
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = rect();
        frame.lineWidth = 2;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
        button.adjust(-2, 2, -2, -2);
        text.adjust(4, 3, -2, -3);
    }
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.rect = button;
    // Keeps the style from drawing focus on the button; focus is shown on the text area instead.
    opt.state &= ~QStyle::State_HasFocus;
    if (m_dropped)
        opt.state |= QStyle::State_Sunken;
    else
        opt.state |= QStyle::State_Raised;
    if (m_hot && enabled)
        opt.state |= QStyle::State_MouseOver;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &painter, this);
    QStyleOption arrow = opt;
    const int inset = qMax(2, button.width() / 4);
    arrow.rect = button.adjusted(inset, inset, -inset, -inset);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);

    // Where there is an edit, that child widget draws the text itself.
    if (ComboType() != CBS_DROPDOWNLIST)
        return;
    QColor textColour;
    if (m_focusLook && !m_dropped) {
        painter.fillRect(text, enabled ? pal.color(QPalette::Highlight) : pal.color(QPalette::Button));
        textColour = enabled ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Disabled, QPalette::Text);
    } else {
        painter.fillRect(text, enabled ? pal.color(QPalette::Base) : pal.color(QPalette::Button));
        textColour = enabled ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Disabled, QPalette::Text);
    }
    painter.setPen(textColour);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_keptText);
}
