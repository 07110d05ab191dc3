#pragma once

#include "core/records/ObjectEx.h"
#include "core/storage/IXmlObj.h"

#include <QMutex>
#include <QStringList>

namespace XmlObj {

// File extensions (with their dot) that mark feed documents. One instance
// serves the whole program; it only grows.
class CDocType : public ObjectWrapperEx::ObjectEx, public XmlInterface::IXmlObj
{
public:
    explicit CDocType(const QString &stopTag = QString());

    static CDocType &Instance();

    virtual void Reset();
    virtual QString Dump() const { return {}; }

    int OnBegin(const QString &) override { return 0; }
    int GetName(QString &) override { return 0; }
    // Takes the "val" of each `<doctype` line; 1 at the stop tag.
    int OnItem(const QString &line) override;
    void OnEnd() override {}

    void AddPattern(const QString &pattern);
    int GetCount() const;
    // From the URL's last '.' (at position 1 or later) to its end; kept as the last extension.
    QString GetExtension(const QString &url);
    bool IsDocType(const QString &url);

private:
    mutable QMutex m_mutex;
    QStringList m_patterns;
    QString m_stopTag;
    QString m_lastExtension;
};

} // namespace XmlObj
