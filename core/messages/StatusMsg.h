/*
 * Holds a view's state, texts, progress and icon for handing between windows; setters store values
 * unchecked, and fields left alone keep the Reset defaults.
 */
#pragma once

#include "core/records/ObjectEx.h"

#include <QString>

namespace MessageCode {

// A view's status report for the status bar and the task panel.
class StatusMsg : public ObjectWrapperEx::ObjectEx
{
public:
    explicit StatusMsg(bool autoDelete = false);

    // The constructor calls this version by qualified name, so a derived override does not run
    // during construction.
    virtual void Reset();
    virtual QString Dump() const;

    quintptr GetId() const { return m_id; }
    void SetId(quintptr id) { m_id = id; }
    bool IsSet() const { return m_isSet; }
    void SetIsSet(bool set) { m_isSet = set; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    QString GetMsg() const { return m_msg; }
    void SetMsg(const QString &msg) { m_msg = msg; }
    QString GetDocType() const { return m_docType; }
    void SetDocType(const QString &docType) { m_docType = docType; }
    int GetProgress() const { return m_progress; }
    void SetProgress(int progress) { m_progress = progress; }
    int GetIcon() const { return m_icon; }
    void SetIcon(int icon) { m_icon = icon; }

private:
    quintptr m_id = 0;
    // In the task panel's state messages false asks and the sender keeps the record; true orders
    // and the panel owns it.
    bool m_isSet = true;
    int m_state = 0;
    QString m_msg;
    QString m_docType;
    int m_progress = 0;
    int m_icon = 0;
};

} // namespace MessageCode
