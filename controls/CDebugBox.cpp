/*
 * Keeps a running trace in a read-only text box, joining each added line to what the box holds and
 * setting the whole text again. SetText and AddLine open the window on demand. Close empties the
 * box and only hides it, so the same object can be shown again.
 */
#include "controls/CDebugBox.h"

#include "controls/ControlsText.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/text/TextIds.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

CDebugBox::CDebugBox(QWidget *parent) : CRDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    DialogTemplate tpl(this);
    tpl.resizeDialog(70, 25);
    m_text = tpl.add(IDC_TEXT, new QPlainTextEdit, QRect(0, 0, 69, 12));
    // The transfer panel's word for emptying its list.
    m_clear = tpl.add(IDC_CLEAR, new QPushButton(ControlsText::get(Text::ClearTransfer)), QRect(0, 13, 69, 14));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_clear->setAutoDefault(false);
    DialogHelpers::SetWindowFont(this, nullptr);
    connect(m_clear, &QPushButton::clicked, this, &CDebugBox::OnClear);
}

CDebugBox::~CDebugBox()
{
    // The child widgets still exist here, as QWidget's destructor deletes them later, so Close can
    // use m_text.
    if (m_created)
        Close();
}

bool CDebugBox::OnInitDialog()
{
    CRDialog::OnInitDialog();
    AddAnchor(IDC_TEXT, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(IDC_CLEAR, ANCHOR_BOTTOM_LEFT);
    return true;
}

void CDebugBox::Show()
{
    if (m_created)
        return;
    if (!m_laidOut) {
        OnInitDialog();
        m_laidOut = true;
    }
    show();
    m_created = true;
}

void CDebugBox::Close()
{
    m_created = false;
    m_text->clear();
    hide();
}

void CDebugBox::SetText(const QString &text)
{
    if (!m_created)
        Show();
    m_workingText = text;
    m_text->setPlainText(m_workingText);
}

void CDebugBox::AddLine(const QString &line)
{
    if (!m_created)
        Show();
    // With 89 lines counted, the next call drops them all, leaves the blank line and the new one,
    // and the count becomes 1.
    if (m_count >= MaxLines) {
        // The fresh text starts with a line holding one blank.
        m_workingText = QStringLiteral(" ");
        m_count = 0;
    } else {
        m_workingText = m_text->toPlainText();
    }
    m_shownText = m_workingText + QLatin1Char('\n') + line;
    m_text->setPlainText(m_shownText);
    // setPlainText puts the cursor back at the start; moving it to the end keeps the newest line
    // in view.
    m_text->moveCursor(QTextCursor::End);
    ++m_count;
}

QString CDebugBox::Text() const
{
    return m_text->toPlainText();
}

void CDebugBox::reject()
{
    Close();
}

void CDebugBox::closeEvent(QCloseEvent *event)
{
    Close();
    event->accept();
}

void CDebugBox::OnClear()
{
    // SetText leaves the count alone, so it is reset separately.
    SetText(QString());
    m_count = 0;
}
