#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QSize>

// A row of equally sized images, as the bars and menus draw their buttons
// from. Strips are cut into images; pure magenta (0xFF00FF) is transparent.
class CImageList
{
public:
    static constexpr QRgb MaskColour = 0xFFFF00FF;

    CImageList() = default;
    CImageList(int cx, int cy) { Create(cx, cy); }

    // Empties the list and sets the size of its images.
    void Create(int cx, int cy);
    bool IsNull() const { return m_size.isEmpty(); }
    QSize GetImageSize() const { return m_size; }
    int GetImageCount() const { return int(m_images.size()); }

    // Appends every image of a strip (left to right); false when the strip
    // is empty or not as high as the images.
    bool AddStrip(const QImage &strip);
    // Appends one image, scaled to the list's size when it differs.
    bool Add(const QImage &image);
    void Clear() { m_images.clear(); }

    // A null image for an index outside the list.
    QImage GetImage(int index) const;
    QPixmap GetPixmap(int index) const;

private:
    QSize m_size;
    QList<QImage> m_images;
};
