/*
 * Decides whether a window that a page opens is refused; the two-argument form reads the popup
 * options and the Flash switch anew on each call and hands them to the four-argument rule.
 */
#include "core/net/CWinHook.h"

#include "core/net/PageContent.h"
#include "core/options/PopupControlOptions.h"

bool CWinHook::isBlock(WindowKind kind, bool notify, bool blockWebpageDialog, bool flashOn)
{
    switch (kind) {
    case WindowKind::WebPageDialog:
        return blockWebpageDialog && notify;
    case WindowKind::PluginWindow:
        return !flashOn;
    case WindowKind::ScriptMessage:
    case WindowKind::Other:
        return false;
    }
    return false;
}

bool CWinHook::isBlock(WindowKind kind, bool notify)
{
    return isBlock(kind, notify, GetPopupControlOptions().IsBlockWebpageDialog(), GetPageFlashOption());
}
