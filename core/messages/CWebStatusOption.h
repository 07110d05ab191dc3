#pragma once

#include "core/records/ObjectEx.h"

#include <QString>

class CWebHandle;

namespace WinMsgCom {

// One status report a view sends its frame with 2031; the status bar names
// it as its own nested Option. The sender owns it.
class CWebStatusOption : public ObjectWrapperEx::ObjectEx
{
public:
    explicit CWebStatusOption(bool autoDelete = false);
    CWebStatusOption(const CWebStatusOption &other);
    CWebStatusOption &operator=(const CWebStatusOption &other);

    virtual void Copy(const CWebStatusOption &other);
    virtual void Reset();

    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    bool GetState() const { return m_state; }
    void SetState(bool state) { m_state = state; }
    const QString &GetText() const { return m_text; }
    void SetText(const QString &text) { m_text = text; }
    const QString &GetTip() const { return m_tip; }
    void SetTip(const QString &tip) { m_tip = tip; }
    int GetValue() const { return m_value; }
    void SetValue(int value) { m_value = value; }
    // The web window the report concerns; not owned.
    const CWebHandle *GetHandle() const { return m_handle; }
    void SetHandle(const CWebHandle *handle) { m_handle = handle; }

private:
    int m_kind = 0;
    bool m_state = false;
    QString m_text;
    QString m_tip;
    int m_value = 0;
    const CWebHandle *m_handle = nullptr;
};

} // namespace WinMsgCom
