#include "controls/CErrorMsgDlg.h"

#include "controls/DialogTemplate.h"
#include "core/CDatabaseManager.h"
#include "core/TextIds.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <atomic>

namespace {
std::atomic_bool bringForward = false;
} // namespace

CErrorMsgDlg::CErrorMsgDlg(QWidget *parent)
    : QDialog(parent)
    , m_icon(new QLabel(this))
    , m_heading(new QLabel(this))
    , m_list(new QListWidget(this))
    , m_bringForward(new QCheckBox(this))
{
    setWindowTitle(GetProgramCaption());
    setModal(false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    DialogTemplate::setId(m_icon, IDC_HEADER_ICON);
    DialogTemplate::setId(m_heading, IDC_HEADER);
    DialogTemplate::setId(m_list, IDC_LIST);
    DialogTemplate::setId(m_bringForward, IDC_BRING_FORWARD);
    SetHeader(style()->standardIcon(QStyle::SP_MessageBoxWarning), GetLangString(Text::ReportedProblems), false);
    m_list->setWordWrap(true);
    m_list->setAlternatingRowColors(true);
    m_bringForward->setText(GetLangString(Text::FrontForEachMessage));
    m_bringForward->setChecked(IsBringForward());
    connect(m_bringForward, &QCheckBox::toggled, this, [](bool on) { SetBringForward(on); });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    if (const QString close = GetLangString(Text::CloseErrors); !close.isEmpty())
        buttons->button(QDialogButtonBox::Close)->setText(close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *header = new QHBoxLayout;
    header->addWidget(m_icon);
    header->addWidget(m_heading, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_bringForward);
    layout->addWidget(buttons);
    resize(460, 280);
}

bool CErrorMsgDlg::Show()
{
    show();
    return isVisible();
}

void CErrorMsgDlg::SetHeader(const QIcon &icon, const QString &heading, bool bold)
{
    m_icon->setPixmap(icon.pixmap(32, 32));
    m_heading->setText(heading);
    QFont font = m_heading->font();
    font.setBold(bold);
    m_heading->setFont(font);
}

void CErrorMsgDlg::AddMessage(const MsgObj &entry)
{
    QString line = entry.text.trimmed();
    if (!entry.caption.isEmpty())
        line = entry.caption + QStringLiteral(": ") + line;
    auto *item = new QListWidgetItem(line, m_list);
    item->setToolTip(entry.details);
    m_list->scrollToItem(item);
    if (IsBringForward()) {
        raise();
        activateWindow();
    }
}

int CErrorMsgDlg::Count() const
{
    return m_list->count();
}

QString CErrorMsgDlg::EntryText(int row) const
{
    const QListWidgetItem *item = m_list->item(row);
    return item ? item->text() : QString();
}

bool CErrorMsgDlg::IsBringForward()
{
    return bringForward.load();
}

void CErrorMsgDlg::SetBringForward(bool on)
{
    bringForward = on;
}
