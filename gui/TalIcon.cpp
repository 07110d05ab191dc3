/*
 * Describes a bitmap strip by its two bitmap numbers, cell size and count, and fills an image list
 * from it on request.
 */
#include "gui/TalIcon.h"

#include "gui/BitmapResource.h"
#include "gui/CImageList.h"

TalIcon::TalIcon(int bitmap, int secondBitmap, int cx, int cy, int initialCount, bool autoDelete)
    : ObjectEx(autoDelete), m_bitmap(bitmap), m_secondBitmap(secondBitmap), m_cx(cx), m_cy(cy),
      m_initialCount(initialCount)
{
}

void TalIcon::Copy(const TalIcon &other)
{
    m_bitmap = other.m_bitmap;
    m_secondBitmap = other.m_secondBitmap;
    m_cx = other.m_cx;
    m_cy = other.m_cy;
    m_initialCount = other.m_initialCount;
}

void TalIcon::Reset()
{
    // Copy takes only the strip's fields, so autoDelete stays as it was.
    Copy(TalIcon());
}

bool TalIcon::CreateImageList(CImageList &list, bool useFirst) const
{
    // Checked before the list is touched. The count is only tested here and not passed on.
    if ((m_bitmap == 0 && m_secondBitmap == 0) || m_cx == 0 || m_cy == 0 || m_initialCount == 0)
        return false;
    list.Create(m_cx, m_cy);
    return list.AddStrip(BitmapResource::Load(useFirst ? m_bitmap : m_secondBitmap));
}
