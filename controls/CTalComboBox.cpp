#include "controls/CTalComboBox.h"

#include "controls/ITalInterface.h"

#include <QKeyEvent>

CTalComboBox::CTalComboBox(QWidget *parent)
    : QComboBox(parent)
{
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
    QString copy = text;
    m_owner->Invoke(m_ownerId, 2, &copy);
}

int CTalComboBox::AddItem(const QString &text, int image, int selectedImage, bool atFront)
{
    Q_UNUSED(selectedImage)
    QString normalised = text;
    if (m_caseMode == 0)
        normalised = normalised.toLower();
    else if (m_caseMode == 1)
        normalised = normalised.toUpper();
    const int existing = FindText(normalised, nullptr, false);
    if (existing >= 0)
        DeleteItem(existing);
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

void CTalComboBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        hidePopup();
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
