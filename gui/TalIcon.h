#pragma once

#include "core/records/ObjectEx.h"

#include <QString>

class CImageList;

// The description of a bitmap strip from which an image list is built.
class TalIcon : public ObjectWrapperEx::ObjectEx
{
public:
    explicit TalIcon(bool autoDelete = false) : ObjectEx(autoDelete) {}
    TalIcon(int bitmap, int secondBitmap, int cx, int cy, int initialCount, bool autoDelete = false);
    TalIcon(const TalIcon &other) : ObjectEx(false) { TalIcon::Copy(other); }
    TalIcon &operator=(const TalIcon &other)
    {
        Copy(other);
        return *this;
    }

    virtual void Copy(const TalIcon &other);
    virtual void Reset();
    virtual QString Dump() const { return {}; }

    // Builds the list from the first or the second bitmap; false when both
    // bitmaps are 0, a size or the initial count is 0, or the strip is unknown.
    bool CreateImageList(CImageList &list, bool useFirst) const;

    int GetBitmap() const { return m_bitmap; }
    void SetBitmap(int bitmap) { m_bitmap = bitmap; }
    int GetSecondBitmap() const { return m_secondBitmap; }
    void SetSecondBitmap(int bitmap) { m_secondBitmap = bitmap; }
    int GetCx() const { return m_cx; }
    void SetCx(int cx) { m_cx = cx; }
    int GetCy() const { return m_cy; }
    void SetCy(int cy) { m_cy = cy; }
    int GetInitialCount() const { return m_initialCount; }
    void SetInitialCount(int count) { m_initialCount = count; }

private:
    int m_bitmap = 0;
    int m_secondBitmap = 0;
    int m_cx = 0;
    int m_cy = 0;
    int m_initialCount = 0;
};
