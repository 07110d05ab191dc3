#pragma once

#include <QRect>
#include <QString>

// Root of the records that windows and threads hand to one another by
// pointer. A record made with autoDelete set belongs to its receiver once
// delivered, also when the receiver refuses it or its handler throws; the
// receiver calls Release when done. For any other record Release does
// nothing, so a receiver never needs to know how the record was made.
// core/RecordPost.h posts and sends records and releases undelivered ones.
namespace ObjectWrapperEx {

class ObjectEx
{
public:
    explicit ObjectEx(bool autoDelete = false) : autoDelete(autoDelete) {}
    // A copy is never self-owning: only the record made for handing over is.
    ObjectEx(const ObjectEx &) : autoDelete(false) {}
    ObjectEx &operator=(const ObjectEx &) { return *this; }
    virtual ~ObjectEx() = default;

    virtual void Release();

    bool IsAutoDelete() const { return autoDelete; }

protected:
    bool autoDelete;
};

class CStringEx : public ObjectEx
{
public:
    explicit CStringEx(bool autoDelete = false);
    CStringEx(const CStringEx &other);
    CStringEx &operator=(const CStringEx &other);

    virtual void Copy(const CStringEx &other);
    virtual void Reset();

    QString &GetString() { return m_text; }
    const QString &GetString() const { return m_text; }
    QString String() const { return m_text; }
    void SetString(const QString &text) { m_text = text; }

private:
    QString m_text;
};

// An untyped, unowned object pointer with an integer type.
class ObjectTypeEx : public ObjectEx
{
public:
    explicit ObjectTypeEx(bool autoDelete = false);
    ObjectTypeEx(const ObjectTypeEx &other);
    ObjectTypeEx &operator=(const ObjectTypeEx &other);

    virtual void Copy(const ObjectTypeEx &other);
    virtual void Reset();

    void SetObject(void *object) { m_object = object; }
    void *GetObject() const { return m_object; }
    void SetType(int type) { m_type = type; }
    int GetType() const { return m_type; }

private:
    void *m_object = nullptr;
    int m_type = 0;
};

class CRectEx : public ObjectEx
{
public:
    explicit CRectEx(bool autoDelete = false);
    CRectEx(int left, int top, int right, int bottom);
    CRectEx(const CRectEx &other);
    CRectEx &operator=(const CRectEx &other);

    virtual void Copy(const CRectEx &other);
    // Reads "left:top:right:bottom"; with fewer fields the last one repeats.
    virtual bool Read(const QString &text);
    // Appends the same colon-separated form that Read takes.
    virtual bool Write(QString &out) const;
    virtual void Reset();

    // QRect keeps its own right/bottom convention; these take the four values as they are.
    QRect ToRect() const { return QRect(QPoint(left, top), QPoint(right, bottom)); }

    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// One value of a plain type, for handing it over in a message.
template<typename T>
class TypeEx : public ObjectEx
{
public:
    explicit TypeEx(bool autoDelete = false) : ObjectEx(autoDelete) {}
    TypeEx(const T &value, bool autoDelete) : ObjectEx(autoDelete), value(value) {}
    TypeEx(const TypeEx &other) : ObjectEx(false) { Copy(other); }
    TypeEx &operator=(const TypeEx &other)
    {
        Copy(other);
        return *this;
    }

    virtual void Copy(const TypeEx &other) { value = other.value; }

    T value{};
};

// Base of records that copy from their own concrete type.
template<typename T>
class ObjectExT : public ObjectEx
{
public:
    explicit ObjectExT(bool autoDelete = false) : ObjectEx(autoDelete) {}

    virtual void Copy(const T &other) = 0;
    virtual void Reset() = 0;
};

} // namespace ObjectWrapperEx
