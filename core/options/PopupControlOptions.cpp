/*
 * Decides whether a page may open a new window and whether that window starts minimized, from a
 * blocking mode, a few switches and a list of allowed sites. The settings come from the url
 * database: one line holds the mode and switches, and each site has a line of its own. The same
 * section also carries the page content options, which are passed to their own setters instead of
 * being kept in the fields here. A counter lets callers block temporarily without changing the
 * stored mode.
 */
#include "core/options/PopupControlOptions.h"

#include "core/options/COptionsModel.h"

#include "core/net/PageContent.h"
#include "core/net/SiteEntryList.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"

namespace {

const QString kPopup = QStringLiteral("popup");
const QString kWebsite = QStringLiteral("website");
const QString kSecurity = QStringLiteral("security");
const QString kPageOption = QStringLiteral("page_option");
const QString kDomain = QStringLiteral("domain");
const QString kAllowAll = QStringLiteral("allow_all");
const QString kBlockUnrequested = QStringLiteral("block_unreq");
const QString kBlockAll = QStringLiteral("block_all");
const QString kAllowTopmost = QStringLiteral("allow_topmost");
const QString kAllowManualPopup = QStringLiteral("allow_manual_popup");
const QString kMinimizeAutoPopup = QStringLiteral("minimize_auto_popup");
const QString kMinimizeAllPopup = QStringLiteral("minimize_all_popup");
const QString kBlockWebpageDialog = QStringLiteral("block_webpage_dialog");
const QString kNoPopupNotify = QStringLiteral("is_nopopup_notify");
const QString kActiveX = QStringLiteral("is_activex");
const QString kJava = QStringLiteral("is_java");
const QString kScripts = QStringLiteral("is_scripts");
const QString kImage = QStringLiteral("is_image");
const QString kVideo = QStringLiteral("is_video");
const QString kBgSound = QStringLiteral("is_bgsound");
const QString kFlash = QStringLiteral("is_flash");

// A missing or unknown keyword means AllowAll. That differs from a section with no popup line at
// all, where the BlockUnrequested set by Reset stays.
int ModeOf(const QString &option)
{
    if (option == kBlockAll)
        return PopupControlOptions::BlockAll;
    if (option == kBlockUnrequested)
        return PopupControlOptions::BlockUnrequested;
    return PopupControlOptions::AllowAll;
}

// The reverse of ModeOf; a number outside the enum is written as "allow_all", just as an unknown
// keyword is read.
QString OptionOf(int mode)
{
    switch (mode) {
    case PopupControlOptions::BlockUnrequested:
        return kBlockUnrequested;
    case PopupControlOptions::BlockAll:
        return kBlockAll;
    default:
        return kAllowAll;
    }
}

} // namespace

PopupControlOptions::PopupControlOptions(bool autoDelete)
    : COptionsRecord(DatabaseSection(QStringLiteral("popup_allowed"), CDatabaseManager::Url), autoDelete)
{
}

PopupControlOptions::PopupControlOptions(const PopupControlOptions &other) : COptionsRecord(other)
{
    PopupControlOptions::Copy(other);
}

PopupControlOptions &PopupControlOptions::operator=(const PopupControlOptions &other)
{
    Copy(other);
    return *this;
}

// Takes over the stored settings but not m_blockDepth: a temporary block belongs to the record it
// was started on and must be ended there.
void PopupControlOptions::Copy(const PopupControlOptions &other)
{
    m_mode = other.m_mode;
    m_sites = other.m_sites;
    m_allowTopmost = other.m_allowTopmost;
    m_allowManualPopup = other.m_allowManualPopup;
    m_minimizeAutoPopup = other.m_minimizeAutoPopup;
    m_minimizeAllPopup = other.m_minimizeAllPopup;
    m_blockWebpageDialog = other.m_blockWebpageDialog;
    m_noPopupNotify = other.m_noPopupNotify;
}

// m_blockDepth is left alone, so a reload in the middle of a temporary block does not end it.
void PopupControlOptions::Reset()
{
    m_mode = BlockUnrequested;
    m_sites.clear();
    m_allowTopmost = false;
    m_allowManualPopup = true;
    m_minimizeAutoPopup = true;
    m_minimizeAllPopup = false;
    m_blockWebpageDialog = true;
    m_noPopupNotify = false;
}

// Blocks are counted so that they can nest: after two calls with false the count is 2, and it
// takes two calls with true to bring it back to 0. An extra restore does nothing, since the count
// never goes below 0. Starting a block returns the mode in force before it, while a restore
// returns 1 each time.
int PopupControlOptions::BlockAllTemporarily(bool restore)
{
    if (restore) {
        if (m_blockDepth > 0)
            --m_blockDepth;
        return 1;
    }
    const int before = GetMode();
    ++m_blockDepth;
    return before;
}

// The tests run from the widest permission to the narrowest, and the site list is asked last. For
// example, a left click in the active view is allowed through m_allowManualPopup; with that switch
// off, the same click passes only if the domain is on the list. A request from a view that is not
// active always depends on the list in BlockUnrequested mode.
PopupControlOptions::NewWindowDecision PopupControlOptions::DecideNewWindow(const NewWindowRequest &request) const
{
    NewWindowDecision decision;
    const int mode = GetMode();
    // Leaves before clearMenuRequest is set, unlike a refusal further down.
    if (mode == BlockAll)
        return decision;
    const bool asked = request.leftClick || request.menuRequest;
    if (mode != BlockUnrequested) {
        decision.allowed = true;
    } else if ((request.ctrlDown || request.menuRequest) && request.activeView) {
        // Ctrl or the menu overrides m_allowManualPopup, but just for the active view.
        decision.allowed = true;
    } else if (m_allowTopmost && request.activeView && !asked) {
        decision.allowed = true;
    } else if (asked && request.activeView && m_allowManualPopup) {
        decision.allowed = true;
    } else {
        decision.allowed = IsAllowedSite(request.domain);
    }
    decision.clearMenuRequest = true;
    if (!decision.allowed)
        return decision;
    // Ctrl alone does not count as asked: such a window is allowed above, yet m_minimizeAutoPopup
    // still minimizes it.
    decision.userInitiated = asked;
    decision.minimize = ShouldMinimize(asked);
    return decision;
}

bool PopupControlOptions::ShouldMinimize(bool userInitiated) const
{
    return m_minimizeAllPopup || (m_minimizeAutoPopup && !userInitiated);
}

bool PopupControlOptions::IsAllowedSite(const QString &domain) const
{
    if (domain.isEmpty())
        return false;
    for (const QString &site : m_sites) {
        // An empty entry would allow every site.
        if (!site.isEmpty() && domain.contains(site))
            return true;
    }
    return false;
}

bool PopupControlOptions::ParseItems(XmlObj::Lines &section)
{
    COptionsRecord::ParseItems(section);
    // Sorted once after the base has read the whole section, because the site lines may come in
    // any order and ReadProperty just appends them.
    SiteEntryList::Sort(m_sites);
    return true;
}

void PopupControlOptions::ReadProperty(const QString &id, const QString &line)
{
    if (id == kWebsite) {
        // Site lines add up, where a later line of the other kinds replaces the earlier one. The
        // list starts empty because Load calls Reset first.
        const QString site = ReadText(line, kDomain);
        if (!site.isEmpty())
            m_sites.append(site);
    } else if (id == kPopup) {
        // The line sets the mode and every switch together. A missing attribute reads as false
        // even where the default is true, as for allow_manual_popup.
        m_mode = ModeOf(ReadText(line, QStringLiteral("option")));
        m_allowTopmost = ReadFlag(line, kAllowTopmost);
        m_allowManualPopup = ReadFlag(line, kAllowManualPopup);
        m_minimizeAutoPopup = ReadFlag(line, kMinimizeAutoPopup);
        m_minimizeAllPopup = ReadFlag(line, kMinimizeAllPopup);
        m_blockWebpageDialog = ReadFlag(line, kBlockWebpageDialog);
        m_noPopupNotify = ReadFlag(line, kNoPopupNotify);
    } else if (id == kSecurity) {
        // These go to setters outside the fields that Reset and Copy handle. A section without
        // this line therefore leaves the page options at their present values, and loading another
        // record of this class would change them too.
        SetPageActiveXOption(ReadFlag(line, kActiveX));
        SetPageJavaOption(ReadFlag(line, kJava));
        SetPageScriptsOption(ReadFlag(line, kScripts));
    } else if (id == kPageOption) {
        SetPageImagesOption(ReadFlag(line, kImage));
        SetPageVideoOption(ReadFlag(line, kVideo));
        SetPageBgSoundOption(ReadFlag(line, kBgSound));
        SetPageFlashOption(ReadFlag(line, kFlash));
    }
}

bool PopupControlOptions::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    using XmlObj::Attribute;
    // Writes m_mode itself, so a temporary block, which changes m_blockDepth alone, is not stored.
    AppendProperty(output, kPopup,
                   Attribute(QStringLiteral("option"), OptionOf(m_mode)) + Attribute(kAllowTopmost, m_allowTopmost)
                       + Attribute(kAllowManualPopup, m_allowManualPopup)
                       + Attribute(kMinimizeAutoPopup, m_minimizeAutoPopup)
                       + Attribute(kMinimizeAllPopup, m_minimizeAllPopup)
                       + Attribute(kBlockWebpageDialog, m_blockWebpageDialog)
                       + Attribute(kNoPopupNotify, m_noPopupNotify));
    for (const QString &site : m_sites)
        AppendProperty(output, kWebsite, Attribute(kDomain, site));
    // Fetched from the getters at the time of saving, so the lines carry the values then in force,
    // whatever was loaded.
    AppendProperty(output, kSecurity,
                   Attribute(kActiveX, GetPageActiveXOption()) + Attribute(kJava, GetPageJavaOption())
                       + Attribute(kScripts, GetPageScriptsOption()));
    AppendProperty(output, kPageOption,
                   Attribute(kImage, GetPageImagesOption()) + Attribute(kVideo, GetPageVideoOption())
                       + Attribute(kBgSound, GetPageBgSoundOption()) + Attribute(kFlash, GetPageFlashOption()));
    return true;
}

bool LoadPopupControlOptions()
{
    return GetPopupControlOptions().Load();
}

// Goes through Commit instead of Save so that the readers connected to the record's notifier hear
// of the change.
bool SavePopupControlOptions()
{
    return GetOptionsModel().Commit(GetPopupControlOptions());
}

// Searches the program-wide record, whose list each load leaves in the order of
// SiteEntryList::Sort.
qsizetype FindAllowedSite(const QString &text, bool substring, int *index)
{
    return SiteEntryList::Find(GetPopupControlOptions().GetAllowedSites(), text, substring, index);
}
