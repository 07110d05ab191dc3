/*
 * Turns the auto-complete settings into property lines and back, one line per setting, with the id
 * attribute saying which. Reading starts from the defaults and overwrites a setting only when its
 * line turns up, so the ids in ReadProperty and WriteItems have to agree. COptionsModel leaves
 * this record out of LoadAll and SaveAll, so the defaults stand unless a caller loads it or uses a
 * setter.
 */
#include "core/options/AutoCompleteOptions.h"

#include "core/storage/XmlLine.h"

namespace {

QString FlagId(const char *id)
{
    return QString::fromLatin1(id);
}

} // namespace

AutoCompleteOptions::AutoCompleteOptions() : COptionsRecord(QStringLiteral("autocomplete"))
{
}

// Assigning a fresh record brings back the header's initial values; the base assignment keeps this
// record's own notifier, so connected readers stay connected.
void AutoCompleteOptions::Reset()
{
    *this = AutoCompleteOptions();
}

void AutoCompleteOptions::ReadProperty(const QString &id, const QString &line)
{
    // Read for whichever id comes; max_entries_remember ignores it and takes val.
    const bool enable = ReadFlag(line, QStringLiteral("enable"));
    if (id == QLatin1String("web_address"))
        m_webAddress = enable;
    else if (id == QLatin1String("web_search"))
        m_webSearch = enable;
    else if (id == QLatin1String("web_form"))
        m_webForm = enable;
    else if (id == QLatin1String("username_password")) {
        // This line carries two flags, so prompt_save is read beside enable.
        m_userNamePassword = enable;
        m_promptSave = ReadFlag(line, QStringLiteral("prompt_save"));
    } else if (id == QLatin1String("ftp_login"))
        m_ftpLogin = enable;
    else if (id == QLatin1String("favorite_history_query"))
        m_favoriteHistoryQuery = enable;
    else if (id == QLatin1String("max_entries_remember"))
        m_maxEntries = ReadNumber(line, QStringLiteral("val"));
    else if (id == QLatin1String("autoclear_when_exit"))
        m_autoClear = enable;
    else if (id == QLatin1String("disable_autocomplete"))
        m_disabled = enable;
}

bool AutoCompleteOptions::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    const auto flagLine = [this, output](const char *id, bool on) {
        AppendProperty(output, BeginProperty(FlagId(id)) + XmlObj::Attribute(QStringLiteral("enable"), on));
    };
    flagLine("web_address", m_webAddress);
    flagLine("web_search", m_webSearch);
    flagLine("web_form", m_webForm);
    AppendProperty(output, BeginProperty(QStringLiteral("username_password"))
                               + XmlObj::Attribute(QStringLiteral("enable"), m_userNamePassword)
                               + XmlObj::Attribute(QStringLiteral("prompt_save"), m_promptSave));
    flagLine("ftp_login", m_ftpLogin);
    flagLine("favorite_history_query", m_favoriteHistoryQuery);
    // The cast picks the number form of Attribute, which also takes flags and text.
    AppendProperty(output, BeginProperty(QStringLiteral("max_entries_remember"))
                               + XmlObj::Attribute(QStringLiteral("val"), qint64(m_maxEntries)));
    flagLine("autoclear_when_exit", m_autoClear);
    flagLine("disable_autocomplete", m_disabled);
    return true;
}
