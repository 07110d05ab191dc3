/*
 * Implements self-deletion for records passed by pointer, and the copying and clearing of the
 * text, pointer and rectangle records. Assignment goes through each class's virtual Copy, while
 * constructors name their own class's version. Copy moves only the payload, so the autoDelete mark
 * of the target never changes by assignment.
 */
#include "core/records/ObjectEx.h"

#include "core/storage/XmlLine.h"

namespace ObjectWrapperEx {

// A record with the mark set must have been created with new, and the caller must not touch it
// after this call.
void ObjectEx::Release()
{
    if (!autoDelete)
        return;
    // Cleared first, so a Release made while the destructor runs returns at the test above instead
    // of deleting twice.
    autoDelete = false;
    // Destructors cannot throw here (they are noexcept), so nothing escapes.
    delete this;
}

CStringEx::CStringEx(bool autoDelete) : ObjectEx(autoDelete)
{
    CStringEx::Reset();
}

CStringEx::CStringEx(const CStringEx &other) : ObjectEx(false)
{
    CStringEx::Copy(other);
}

CStringEx &CStringEx::operator=(const CStringEx &other)
{
    Copy(other);
    return *this;
}

void CStringEx::Copy(const CStringEx &other)
{
    m_text = other.m_text;
}

void CStringEx::Reset()
{
    m_text.clear();
}

ObjectTypeEx::ObjectTypeEx(bool autoDelete) : ObjectEx(autoDelete)
{
    ObjectTypeEx::Reset();
}

ObjectTypeEx::ObjectTypeEx(const ObjectTypeEx &other) : ObjectEx(false)
{
    ObjectTypeEx::Copy(other);
}

ObjectTypeEx &ObjectTypeEx::operator=(const ObjectTypeEx &other)
{
    Copy(other);
    return *this;
}

void ObjectTypeEx::Copy(const ObjectTypeEx &other)
{
    // Only the pointer is copied: both records then refer to the same object, and neither deletes
    // it.
    m_object = other.m_object;
    m_type = other.m_type;
}

void ObjectTypeEx::Reset()
{
    m_object = nullptr;
    m_type = 0;
}

CRectEx::CRectEx(bool autoDelete) : ObjectEx(autoDelete) {}

// The base gets its default here, so a rectangle made from four values is not self-owning and
// Release leaves it alone.
CRectEx::CRectEx(int left, int top, int right, int bottom)
    : left(left), top(top), right(right), bottom(bottom)
{
}

CRectEx::CRectEx(const CRectEx &other) : ObjectEx(false)
{
    CRectEx::Copy(other);
}

CRectEx &CRectEx::operator=(const CRectEx &other)
{
    Copy(other);
    return *this;
}

void CRectEx::Copy(const CRectEx &other)
{
    left = other.left;
    top = other.top;
    right = other.right;
    bottom = other.bottom;
}

bool CRectEx::Read(const QString &text)
{
    // NextToken works on this local copy, leaving the caller's text intact. The four calls look
    // alike but take successive fields, so their order fixes which side gets which number.
    QString rest = text;
    left = XmlObj::ToInt(XmlObj::NextToken(rest, QLatin1Char(':')));
    top = XmlObj::ToInt(XmlObj::NextToken(rest, QLatin1Char(':')));
    right = XmlObj::ToInt(XmlObj::NextToken(rest, QLatin1Char(':')));
    bottom = XmlObj::ToInt(XmlObj::NextToken(rest, QLatin1Char(':')));
    return true;
}

bool CRectEx::Write(QString &out) const
{
    // Appends without clearing out or adding a separator before the first number; sides 1, 2, 3
    // and 4 add "1:2:3:4".
    out += QString::number(left) + QLatin1Char(':') + QString::number(top) + QLatin1Char(':')
        + QString::number(right) + QLatin1Char(':') + QString::number(bottom);
    return true;
}

void CRectEx::Reset()
{
    left = top = right = bottom = 0;
}

} // namespace ObjectWrapperEx
