/*
 * Carries a pair of strings; constructors, assignment and Copy move both texts together, while the
 * autoDelete choice stays with each object.
 */
#pragma once

#include "core/records/ObjectEx.h"

namespace XmlObj {

// Two related texts handed over together.
class C2StringObj : public ObjectWrapperEx::ObjectEx
{
public:
    explicit C2StringObj(bool autoDelete = false) : ObjectEx(autoDelete) {}
    C2StringObj(const QString &first, const QString &second, bool autoDelete = false)
        : ObjectEx(autoDelete), first(first), second(second)
    {
    }
    // The flag is not taken from the source: copying an object built with autoDelete true gives
    // one with false.
    C2StringObj(const C2StringObj &other) : ObjectEx(false) { C2StringObj::Copy(other); }
    C2StringObj &operator=(const C2StringObj &other)
    {
        Copy(other);
        return *this;
    }

    virtual void Copy(const C2StringObj &other)
    {
        first = other.first;
        second = other.second;
    }
    virtual void Reset()
    {
        first.clear();
        second.clear();
    }

    QString first;
    QString second;
};

} // namespace XmlObj
