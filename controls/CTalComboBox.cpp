/*
 * Keeps the texts in m_texts in step with the QComboBox items, so one index means the same row in
 * both. The usual popup is replaced by a CStringListDlg that reads m_texts directly and answers
 * through Invoke. A choice there sets the current index and emits activated, which the constructor
 * has tied to TellOwner. Setup belongs before the first AddItem, because case mode and icons are
 * applied only while an item is added.
 */
#include "controls/CTalComboBox.h"

#include "controls/CStringListDlg.h"
#include "controls/CTalListCtrl.h"

#include <QKeyEvent>

CTalComboBox::CTalComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // Qt emits activated for user choices, not for setCurrentIndex, so selections made by the
    // program stay unreported.
    connect(this, &QComboBox::activated, this, [this](int index) { TellOwner(GetItemText(index)); });
}

bool CTalComboBox::Setup(ITalInterface *owner, int ownerId, int caseMode, const QList<QIcon> &icons)
{
    m_owner = owner;
    m_ownerId = ownerId;
    m_caseMode = caseMode;
    m_icons = icons;
    return true;
}

void CTalComboBox::TellOwner(const QString &text)
{
    if (!m_owner)
        return;
    // Invoke takes a non-const pointer, so the owner gets a local copy that lives only as long as
    // the call.
    QString copy = text;
    m_owner->Invoke(m_ownerId, 2, &copy);
}

int CTalComboBox::AddItem(const QString &text, int image, int selectedImage, bool atFront)
{
    Q_UNUSED(selectedImage)
    QString normalised = text;
    // Modes other than 0 and 1 keep the case as given.
    if (m_caseMode == 0)
        normalised = normalised.toLower();
    else if (m_caseMode == 1)
        normalised = normalised.toUpper();
    // The search runs on the normalised text, and an equal entry is removed and added anew, which
    // moves it. In mode 0, adding "A" behind "a", "b" leaves "b", "a" and returns 1.
    const int existing = FindText(normalised, nullptr, false);
    if (existing >= 0)
        DeleteItem(existing);
    // value() gives an empty icon for an index outside the list, such as the default -1.
    const QIcon icon = m_icons.value(image);
    int index = 0;
    if (atFront) {
        m_texts.prepend(normalised);
        insertItem(0, icon, normalised);
        setCurrentIndex(0);
    } else {
        m_texts.append(normalised);
        addItem(icon, normalised);
        index = count() - 1;
        setCurrentIndex(-1);
    }
    return index;
}

bool CTalComboBox::SetItems(const QStringList &texts, int image, int selectedImage)
{
    RemoveAll();
    if (texts.isEmpty())
        return false;
    for (const QString &text : texts)
        AddItem(text, image, selectedImage, false);
    return true;
}

void CTalComboBox::RemoveAll()
{
    m_texts.clear();
    clear();
}

int CTalComboBox::FindText(const QString &text, QString *found, bool prefix) const
{
    // The comparison is case-sensitive and does not normalise, so the caller must pass the stored
    // case. The first match wins.
    for (int i = 0; i < m_texts.size(); ++i) {
        const QString &candidate = m_texts.at(i);
        if (prefix ? candidate.startsWith(text) : candidate == text) {
            if (found)
                *found = candidate;
            return i;
        }
    }
    return -1;
}

bool CTalComboBox::DeleteItem(int index)
{
    // This check also catches the -1 that RemoveText passes on when the text is not found.
    if (index < 0 || index >= m_texts.size())
        return false;
    m_texts.removeAt(index);
    removeItem(index);
    return true;
}

bool CTalComboBox::RemoveText(const QString &text)
{
    return DeleteItem(FindText(text, nullptr, false));
}

QString CTalComboBox::GetItemText(int index) const
{
    return (index >= 0 && index < m_texts.size()) ? m_texts.at(index) : QString();
}

int CTalComboBox::SelectItem(int index)
{
    // -1 is accepted and clears the selection, so a result of -1 does not tell that apart from a
    // refused index.
    if (index < -1 || index >= count())
        return -1;
    setCurrentIndex(index);
    return index;
}

void CTalComboBox::ShowDropDown(bool show)
{
    if (show)
        showPopup();
    else
        hidePopup();
}

void CTalComboBox::showPopup()
{
    if (m_texts.isEmpty())
        return;
    if (!m_dropList)
        m_dropList = new CStringListDlg(this);
    // With 30 texts, 10 visible items and a font height of 15, this gives 10 rows of 19 pixels,
    // 194 in all with the margin.
    const int rows = qMin(int(m_texts.size()), qMax(1, maxVisibleItems()));
    const int rowHeight = qMax(fontMetrics().height() + 4, 16);
    const QRect below(mapToGlobal(QPoint(0, height())), QSize(width(), rows * rowHeight + 4));
    m_dropList->Open(m_ownerId, this, &m_texts, false, below);
    if (currentIndex() >= 0)
        m_dropList->SelectItem(currentIndex());
    m_dropList->List()->setFocus();
}

void CTalComboBox::hidePopup()
{
    if (m_dropList && m_dropList->IsOpen())
        m_dropList->Close();
    QComboBox::hidePopup();
}

int CTalComboBox::Invoke(int, int code, void *data)
{
    // Return may reach the list twice (the list, then its window): only the first counts.
    if (!m_dropList || !m_dropList->IsOpen())
        return 1;
    if (code == CStringListDlg::Chosen && data) {
        const int index = FindText(*static_cast<const QString *>(data), nullptr, false);
        hidePopup();
        setFocus();
        if (index >= 0) {
            setCurrentIndex(index);
            // setCurrentIndex does not emit activated, so it is emitted here to reach the owner.
            emit activated(index);
        }
        return 0;
    }
    if (code == CStringListDlg::Leave) {
        hidePopup();
        setFocus();
        return 0;
    }
    return 1;
}

void CTalComboBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        hidePopup();
    // Each key press arms the Enter report again; the release handler then sends it once.
    m_enterReported = false;
    QComboBox::keyPressEvent(event);
}

void CTalComboBox::keyReleaseEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat()) {
        if (m_owner && !m_enterReported) {
            TellOwner(currentText());
            m_enterReported = true;
        }
        hidePopup();
    } else if ((key == Qt::Key_Up || key == Qt::Key_Down) && !event->isAutoRepeat()) {
        showPopup();
    }
    QComboBox::keyReleaseEvent(event);
}
