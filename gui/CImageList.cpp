/*
 * Cuts strips into equally sized pictures and keeps them with the mask colour made transparent.
 * Create has to set a size first, because AddStrip and Add refuse input while the size is empty.
 */
#include "gui/CImageList.h"

#include <QPixmap>

namespace {

QImage WithMaskApplied(const QImage &image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Only fully opaque magenta is cleared; a half-transparent magenta pixel keeps its
            // value.
            if ((line[x] | 0xFF000000) == CImageList::MaskColour && qAlpha(line[x]) == 255)
                line[x] = 0;
        }
    }
    return out;
}

} // namespace

void CImageList::Create(int cx, int cy)
{
    m_images.clear();
    m_size = (cx > 0 && cy > 0) ? QSize(cx, cy) : QSize();
}

bool CImageList::AddStrip(const QImage &strip)
{
    if (IsNull() || strip.isNull() || strip.height() != m_size.height() || strip.width() < m_size.width())
        return false;
    const QImage masked = WithMaskApplied(strip);
    // A remainder narrower than one image is dropped: with 16-pixel images, a strip 40 wide gives
    // x = 0 and 16.
    for (int x = 0; x + m_size.width() <= masked.width(); x += m_size.width())
        m_images.append(masked.copy(x, 0, m_size.width(), m_size.height()));
    return true;
}

bool CImageList::Add(const QImage &image)
{
    if (IsNull() || image.isNull())
        return false;
    // Masked before scaling, since smooth scaling would blend magenta into its neighbours and the
    // exact comparison would miss it.
    QImage masked = WithMaskApplied(image);
    if (masked.size() != m_size)
        masked = masked.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_images.append(masked);
    return true;
}

QImage CImageList::GetImage(int index) const
{
    if (index < 0 || index >= m_images.size())
        return {};
    return m_images.at(index);
}

QPixmap CImageList::GetPixmap(int index) const
{
    const QImage image = GetImage(index);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}
