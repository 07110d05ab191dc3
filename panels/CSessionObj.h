/*
 * Keeps a session's name and page list together in memory, with copying and clearing done by two
 * virtual methods.
 */
#pragma once

#include "core/records/ObjectEx.h"
#include "core/records/TalUrl.h"

#include <QString>

// A session handed between windows without a file: a name and its pages.
class CSessionObj : public ObjectWrapperEx::ObjectEx
{
public:
    explicit CSessionObj(bool autoDelete = false);
    CSessionObj(const CSessionObj &other);
    CSessionObj &operator=(const CSessionObj &other);

    virtual void Copy(const CSessionObj &other);
    virtual void Reset();

    const QString &GetName() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    // Hands out the list itself, so a change made through the reference changes this session.
    WinMsgCom::TalUrlList &GetPages() { return m_pages; }
    const WinMsgCom::TalUrlList &GetPages() const { return m_pages; }

private:
    QString m_name;
    WinMsgCom::TalUrlList m_pages;
};
