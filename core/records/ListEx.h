#pragma once

#include "core/records/ObjectEx.h"

#include <iterator>
#include <list>

// Lists and stacks that are records themselves, so a whole list can be
// handed over, held as a member or copied by assignment.
namespace STLContainerEx {

// Element equality for Find, FindNode, Update and Remove. A record type that
// is matched by a key (an href, an id) specialises this beside its own
// declaration; a single list may also pass its own comparison type.
template<typename T>
struct ListExEqual
{
    bool operator()(const T &a, const T &b) const { return a == b; }
};

template<typename T, typename Equal = ListExEqual<T>>
class ListEx : public ObjectWrapperEx::ObjectEx
{
public:
    using List = std::list<T>;

    // Position of one element; null means none. The end node is valid and
    // holds no element. A node knows its list, so a node of another list is
    // never taken for one of this list.
    class Node
    {
    public:
        Node() = default;
        bool IsNull() const { return m_owner == nullptr; }
        explicit operator bool() const { return m_owner != nullptr; }
        bool operator==(const Node &other) const
        {
            return m_owner == other.m_owner && (m_owner == nullptr || m_it == other.m_it);
        }

    private:
        friend class ListEx;
        Node(const ListEx *owner, typename List::iterator it) : m_owner(owner), m_it(it) {}
        const ListEx *m_owner = nullptr;
        typename List::iterator m_it{};
    };

    explicit ListEx(bool autoDelete = false) : ObjectEx(autoDelete) { ListEx::RemoveAll(); }
    ListEx(const ListEx &other) : ObjectEx(false) { ListEx::Copy(other); }
    ListEx &operator=(const ListEx &other)
    {
        Copy(other);
        return *this;
    }
    ~ListEx() override { ListEx::RemoveAll(); }

    virtual void Copy(const ListEx &other)
    {
        if (&other == this)
            return;
        m_list = other.m_list;
        Touch();
    }

    virtual int GetCount() const { return int(m_list.size()); }

    virtual Node GetFirstNode()
    {
        if (m_list.empty())
            return {};
        SetCursor(0, m_list.begin());
        return Node(this, m_list.begin());
    }

    virtual bool GetFirst(T &out)
    {
        const Node node = GetFirstNode();
        if (!node)
            return false;
        out = *node.m_it;
        return true;
    }

    virtual Node GetNextNode()
    {
        const int count = GetCount();
        if (count == 0 || m_cursor > count - 1)
            return {};
        auto it = CursorIterator();
        ++it;
        SetCursor(m_cursor + 1, it);
        if (it == m_list.end())
            return {};
        return Node(this, it);
    }

    virtual bool GetNext(T &out)
    {
        const Node node = GetNextNode();
        if (!node)
            return false;
        out = *node.m_it;
        return true;
    }

    virtual Node GetLastNode()
    {
        if (m_list.empty())
            return {};
        const auto last = std::prev(m_list.end());
        SetCursor(GetCount() - 1, last);
        return Node(this, last);
    }

    virtual bool GetLast(T &out)
    {
        const Node node = GetLastNode();
        if (!node)
            return false;
        out = *node.m_it;
        return true;
    }

    virtual Node GetEndNode() { return Node(this, m_list.end()); }

    virtual int IndexOfNode(const Node &node) const
    {
        if (node.m_owner != this)
            return 0;
        int index = 0;
        for (auto it = m_list.begin(); it != m_list.end(); ++it, ++index) {
            if (it == typename List::const_iterator(node.m_it))
                return index;
        }
        return 0;
    }

    virtual Node GetNodeAt(unsigned index)
    {
        if (m_list.empty() || index > unsigned(GetCount() - 1))
            return {};
        return Node(this, std::next(m_list.begin(), index));
    }

    virtual bool GetAt(T &out, unsigned index)
    {
        const Node node = GetNodeAt(index);
        if (!node)
            return false;
        out = *node.m_it;
        return true;
    }

    virtual int GetCursor() const { return m_cursor; }

    virtual bool InsertBefore(const T &value, const Node &node)
    {
        const auto where = (node.m_owner == this) ? node.m_it : m_list.end();
        m_list.insert(where, value);
        Touch();
        return true;
    }

    // -1 appends, 0 prepends, count appends; anything else outside 0..count fails.
    virtual bool Insert(const T &value, int index)
    {
        const int count = GetCount();
        if (index > count || index < -1)
            return false;
        const auto where = (index == -1) ? m_list.end() : std::next(m_list.begin(), index);
        m_list.insert(where, value);
        Touch();
        return true;
    }

    virtual bool RemoveAt(int index) { return RemoveNode(GetNodeAt(unsigned(index))); }

    virtual bool RemoveNode(const Node &node)
    {
        if (m_list.empty() || node.m_owner != this)
            return false;
        if (node.m_it == m_list.end())
            return true;
        m_list.erase(node.m_it);
        Touch();
        return true;
    }

    virtual bool Remove(const T &value)
    {
        const auto it = FindIterator(value);
        if (it == m_list.end())
            return false;
        m_list.erase(it);
        Touch();
        return true;
    }

    virtual bool Update(const T &value)
    {
        const auto it = FindIterator(value);
        if (it == m_list.end())
            return false;
        *it = value;
        ++m_revision;
        return true;
    }

    // Empty list: false and index untouched. No match: false, index = count.
    virtual bool Find(T &value, int &index, bool copyOut)
    {
        if (m_list.empty())
            return false;
        index = 0;
        for (auto it = m_list.begin(); it != m_list.end(); ++it, ++index) {
            if (!m_equal(*it, value))
                continue;
            if (copyOut)
                value = *it;
            return true;
        }
        return false;
    }

    virtual bool Find(T &value, bool copyOut)
    {
        int index = 0;
        return Find(value, index, copyOut);
    }

    virtual Node FindNode(const T &value)
    {
        const auto it = FindIterator(value);
        if (it == m_list.end())
            return {};
        return Node(this, it);
    }

    virtual bool AppendAll(ListEx &other)
    {
        if (other.GetCount() == 0)
            return false;
        T value{};
        for (bool ok = other.GetFirst(value); ok; ok = other.GetNext(value))
            Insert(value, -1);
        return true;
    }

    // Direct access for iteration and sorting. Changes made through it must
    // not be interleaved with a GetFirst/GetNext walk of this list, and are
    // made before the caller returns: the revision counts the handing out,
    // not the changes, so a reference kept for later would change the list
    // unseen.
    virtual List &GetList()
    {
        Touch();
        return m_list;
    }
    const List &GetList() const { return m_list; }

    virtual void Assign(const List &list)
    {
        m_list = list;
        Touch();
    }

    virtual void RemoveAll()
    {
        m_list.clear();
        m_cursor = 0;
        Touch();
    }

    // The element a node stands for; null for a null or end node or a node
    // of another list. Counts as a change, as GetList does.
    T *GetNodeValue(const Node &node)
    {
        if (node.m_owner != this || node.m_it == m_list.end())
            return nullptr;
        ++m_revision;
        return &*node.m_it;
    }

    // Grows with every change and every handing out of the list or an
    // element for change, never otherwise: a list whose revision is the
    // same as before holds what it held then. Reading through a const list,
    // or with GetFirst/GetNext, leaves it as it is.
    quint64 Revision() const { return m_revision; }

private:
    typename List::iterator FindIterator(const T &value)
    {
        for (auto it = m_list.begin(); it != m_list.end(); ++it) {
            if (m_equal(*it, value))
                return it;
        }
        return m_list.end();
    }

    // The cursor is a position; the iterator beside it only saves walking
    // from the front on every GetNext and is dropped on every change.
    void SetCursor(int cursor, typename List::iterator it)
    {
        m_cursor = cursor;
        m_cursorIt = it;
        m_cursorItValid = true;
    }

    typename List::iterator CursorIterator()
    {
        if (!m_cursorItValid)
            SetCursor(m_cursor, std::next(m_list.begin(), m_cursor));
        return m_cursorIt;
    }

    void Touch()
    {
        m_cursorItValid = false;
        ++m_revision;
    }

    List m_list;
    quint64 m_revision = 0;
    int m_cursor = 0;
    typename List::iterator m_cursorIt{};
    bool m_cursorItValid = false;
    Equal m_equal{};
};

// A stack over the same list; the front of the list is the top.
template<typename T>
class StackEx : public ObjectWrapperEx::ObjectEx
{
public:
    using List = std::list<T>;

    explicit StackEx(bool autoDelete = false) : ObjectEx(autoDelete) { StackEx::RemoveAll(); }
    StackEx(const StackEx &other) : ObjectEx(false) { StackEx::Copy(other); }
    StackEx &operator=(const StackEx &other)
    {
        Copy(other);
        return *this;
    }
    ~StackEx() override { StackEx::RemoveAll(); }

    virtual void Copy(const StackEx &other)
    {
        if (&other != this)
            m_list = other.m_list;
    }
    virtual int GetCount() const { return int(m_list.size()); }
    virtual bool IsEmpty() const { return m_list.empty(); }

    virtual bool Push(const T &value)
    {
        m_list.push_front(value);
        return true;
    }

    virtual bool Pop(T &out, bool peek)
    {
        if (m_list.empty())
            return false;
        out = m_list.front();
        if (!peek)
            m_list.pop_front();
        return true;
    }

    virtual bool Drop()
    {
        if (m_list.empty())
            return false;
        m_list.pop_front();
        return true;
    }

    // Mode 0 pushes the other's elements, top first, onto this top (their
    // order ends reversed); mode 1 adds them, top first, at the bottom.
    virtual bool PushAll(const StackEx &other, int mode)
    {
        if (mode != 0 && mode != 1)
            return false;
        const List source = other.m_list;
        for (const T &value : source) {
            if (mode == 0)
                m_list.push_front(value);
            else
                m_list.push_back(value);
        }
        return true;
    }

    virtual List &GetList() { return m_list; }
    virtual void Assign(const List &list) { m_list = list; }
    virtual void RemoveAll() { m_list.clear(); }

private:
    List m_list;
};

} // namespace STLContainerEx
