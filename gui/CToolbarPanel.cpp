#include "gui/CToolbarPanel.h"

#include "core/TargetWindows.h"

#include <QMainWindow>

namespace {
constexpr quint32 QueryBand = 2147;
constexpr quint32 ShowBandMessage = 2148;
} // namespace

CToolbarPanel::CToolbarPanel(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("ToolbarPanel"));
    setMovable(false);
    for (int band = MenuBand; band <= AnimatedBand; ++band)
        m_visible[band] = band != MaximizeAllBand;
}

CToolbarPanel::~CToolbarPanel()
{
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetToolbarPanel, handle());
}

bool CToolbarPanel::Create(QMainWindow *frame)
{
    if (!frame)
        return false;
    frame->addToolBar(Qt::TopToolBarArea, this);
    if (!createHandle())
        return false;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetToolbarPanel, handle());
    return true;
}

void CToolbarPanel::ShowBand(int band, bool show, bool)
{
    if (IsBand(band))
        m_visible[band] = show;
}

bool CToolbarPanel::IsBandVisible(int band) const
{
    return IsBand(band) && m_visible[band];
}

void CToolbarPanel::FocusBand(int band)
{
    if (band == AddressBand || band == QuickSearchBand)
        m_focusedBand = band;
}

void CToolbarPanel::ShowMaximizeAllButtons(bool show)
{
    m_visible[MaximizeAllBand] = show;
}

// Nothing to write until the bands exist.
void CToolbarPanel::SaveSettings()
{
}

Platform::LResult CToolbarPanel::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    if (msg == QueryBand)
        return IsBandVisible(int(lParam)) ? 1 : 0;
    if (msg == ShowBandMessage) {
        if (wParam != MaximizeAllBand || lParam)
            ShowBand(int(wParam), lParam != 0, false);
        return 1;
    }
    return 0;
}
