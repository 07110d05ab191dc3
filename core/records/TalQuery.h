#pragma once

#include "core/records/DateTag.h"
#include "core/records/ObjectEx.h"

#include <QString>

// One web search engine: a label and a query URL in which the query tag
// stands for the words the user types.
class TalQuery : public XmlObj::DateTag, public ObjectWrapperEx::ObjectEx
{
public:
    static const QString DefaultTag;

    explicit TalQuery(bool autoDelete = false);
    TalQuery(const TalQuery &other);
    TalQuery &operator=(const TalQuery &other);

    using XmlObj::DateTag::Copy;
    virtual void Copy(const TalQuery &other);
    // Resets first, then label, qurl, qtag (empty: the default tag) and the dates.
    bool Read(const QString &line) override;
    // label, qurl, qtag and the dates, each as `name="value" `. The engine's
    // own tag is written, so that its query URL keeps working when read back.
    bool Write(QString &out) const override;
    void Reset() override;

    QString GetLabel() const { return m_label; }
    void SetLabel(const QString &label) { m_label = label; }
    QString GetQueryUrl() const { return m_queryUrl; }
    void SetQueryUrl(const QString &url) { m_queryUrl = url; }
    QString GetQueryTag() const { return m_queryTag; }
    // An empty tag becomes the default tag.
    void SetQueryTag(const QString &tag);
    int GetPanelPageId() const { return m_panelPageId; }
    void SetPanelPageId(int id) { m_panelPageId = id; }

    // The query URL with every occurrence of the tag replaced by the words,
    // left to right; the words are not searched again.
    QString BuildUrl(const QString &words) const;
    // The same with the words form-encoded (the quick-search bar's form).
    QString BuildSearchUrl(const QString &words) const;
    // Whether the query URL is a web address (http or https) that may be
    // taken from outside the program.
    bool IsWebQueryUrl() const;

private:
    int m_panelPageId = -1;
    QString m_label;
    QString m_queryUrl;
    QString m_queryTag;
};
