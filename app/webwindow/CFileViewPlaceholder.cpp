/*
 * Fills the place of a file view with a centred label. Create gives it a parent and a message
 * handle; OpenFolder and OpenLogin both end in Show, which keeps the location for the label and
 * for answering QueryPage.
 */
#include "app/webwindow/CFileViewPlaceholder.h"

#include "core/MessageIds.h"
#include "core/TalUrl.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// What the collector hears from a view that holds nothing worth keeping.
constexpr Platform::LResult HoldsNothing = 11;

} // namespace

CFileViewPlaceholder::CFileViewPlaceholder(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_label);
}

CFileViewPlaceholder::~CFileViewPlaceholder()
{
    destroyHandle();
}

bool CFileViewPlaceholder::Create(QWidget *parent)
{
    // Qt hides a widget when its parent changes, and nothing here shows it again.
    setParent(parent);
    return createHandle() != 0;
}

void CFileViewPlaceholder::OpenFolder(const QString &path)
{
    Show(path);
}

void CFileViewPlaceholder::OpenLogin(const WinMsgCom::TalProperties::FtpLogin &login)
{
    // Only the host of the login is shown and kept.
    Show(login.GetHost());
}

void CFileViewPlaceholder::Show(const QString &location)
{
    m_location = location;
    m_label->setText(location);
}

Platform::LResult CFileViewPlaceholder::messageProc(quint32 msg, Platform::WParam, Platform::LParam lParam)
{
    switch (msg) {
    case Message::PrepareToClose:
        // The widget is not deleted here: it loses its handle and stays hidden with its parent.
        destroyHandle();
        hide();
        return 1;
    case Message::QueryState:
        return HoldsNothing;
    case Message::QueryPage: {
        // The caller's record is filled in place, so it must live until the call returns.
        auto *url = reinterpret_cast<WinMsgCom::TalUrl *>(lParam);
        if (!url)
            return 0;
        url->SetHref(m_location);
        return 1;
    }
    default:
        return 0;
    }
}
