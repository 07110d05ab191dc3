/*
 * Cuts registered bitmap strips into image lists and looks up single icons in them by strip key
 * and icon number. GetImages sends command icons to the strips that match the style's size and
 * colour mode, and other numbers to a small table of built-in records. Both routes rebuild the one
 * member m_result and return a pointer to it, so a caller must copy the images before asking
 * again. IconManager gives out the shared instance and registers the default strips before its
 * first caller sees it.
 */
#include "gui/CIconManager.h"

#include "gui/BitmapResource.h"
#include "gui/GUIStyle.h"

namespace {

bool IsSmall(int style)
{
    return style == GUIStyle::ClassicSmall || style == GUIStyle::ModernSmall;
}

struct StripPair
{
    int normal;
    int hot;
};

// Picks the strip for the normal and for the hot image. Black and white uses the plain strip for
// both and full colour the coloured one; in the remaining modes an icon is plain and turns
// coloured when hot.
StripPair StripsFor(const GUIStyle &style)
{
    const bool small = IsSmall(style.GetStyle());
    const int plain = small ? BitmapResource::ModernSmallPlain : BitmapResource::ModernLargePlain;
    const int coloured = small ? BitmapResource::ModernSmallColoured : BitmapResource::ModernLargeColoured;
    switch (style.GetColor()) {
    case GUIStyle::ColorBlackWhite:
        return {plain, plain};
    case GUIStyle::ColorFull:
        return {coloured, coloured};
    default:
        return {plain, coloured};
    }
}

} // namespace

// The auto-delete setting is not copied, since it describes how the target object itself was made.
void CIconManager::Icons::Copy(const Icons &other)
{
    key = other.key;
    cx = other.cx;
    cy = other.cy;
    firstId = other.firstId;
    lastId = other.lastId;
    images = other.images;
}

void CIconManager::Icons::Reset()
{
    key = cx = cy = firstId = lastId = 0;
    images = CImageList();
}

void CIconManager::RegisterDefaultStrips()
{
    const int strips[] = {BitmapResource::ModernLargePlain, BitmapResource::ModernLargeColoured,
                          BitmapResource::ModernSmallPlain, BitmapResource::ModernSmallColoured};
    for (int bitmap : strips) {
        const QSize size = BitmapResource::ImageSize(bitmap);
        Add(bitmap, size.width(), size.height(), StripInitialCount, FirstCommandIcon, LastCommandIcon);
    }
    const QSize shared = BitmapResource::ImageSize(BitmapResource::SharedIcons);
    m_shared.Create(shared.width(), shared.height());
    m_shared.AddStrip(BitmapResource::Load(BitmapResource::SharedIcons));
}

bool CIconManager::Add(int bitmap, int cx, int cy, int initialCount, int firstId, int lastId)
{
    Icons probe;
    probe.key = bitmap;
    probe.cx = cx;
    probe.cy = cy;
    probe.firstId = firstId;
    probe.lastId = lastId;
    // The image list is built before the record is inserted, so a bitmap that fails leaves no
    // empty strip behind.
    if (!TalIcon(bitmap, 0, cx, cy, initialCount).CreateImageList(probe.images, true))
        return false;
    m_strips.Insert(probe, -1);
    return true;
}

const CIconManager::Icons *CIconManager::FindStrip(int key) const
{
    for (const Icons &strip : m_strips.GetList()) {
        if (strip.key == key)
            return &strip;
    }
    return nullptr;
}

void CIconManager::GetStripSize(int key, QSize &size) const
{
    if (const Icons *strip = FindStrip(key))
        size = QSize(strip->cx, strip->cy);
}

bool CIconManager::CopyIconTo(int key, int iconNumber, CImageList &target) const
{
    const Icons *strip = FindStrip(key);
    if (!strip || strip->images.IsNull())
        return false;
    // Icon numbers are turned into positions within the strip: in a strip starting at 383, icon
    // 385 is image 2.
    const QImage image = strip->images.GetImage(iconNumber - strip->firstId);
    return !image.isNull() && target.Add(image);
}

IconObjectEx::CImageListIcon *CIconManager::NewStripIcon(int key, int iconNumber) const
{
    const Icons *strip = FindStrip(key);
    if (!strip || strip->images.IsNull())
        return nullptr;
    const QImage image = strip->images.GetImage(iconNumber - strip->firstId);
    return image.isNull() ? nullptr : new IconObjectEx::CImageListIcon(image, true);
}

bool CIconManager::CopyStrip(int key, CImageList &target) const
{
    const Icons *strip = FindStrip(key);
    if (!strip || strip->images.IsNull())
        return false;
    target = strip->images;
    return true;
}

void CIconManager::RemoveStrip(int key)
{
    // Records compare by key alone, so a probe with nothing else filled in finds the strip.
    Icons probe;
    probe.key = key;
    m_strips.Remove(probe);
}

std::unique_ptr<TalIcon> CIconManager::NewBuiltinIcon(int number)
{
    switch (number) {
    case BitmapResource::BuiltinPage:
    case BitmapResource::BuiltinFolder:
        return std::make_unique<TalIcon>(number, 0, 16, 16, 2, false);
    default:
        return nullptr;
    }
}

// Numbers 383 to 418 come from the command strips; any other number has to be in the built-in
// table or the result is null.
const CImageList *CIconManager::GetImages(int iconNumber, const GUIStyle &style, QSize *size)
{
    if (IsBuiltinCommandIcon(iconNumber))
        return GetCommandImages(iconNumber, style, size);
    return GetBuiltinImages(iconNumber, size);
}

const CImageList *CIconManager::GetCommandImages(int iconNumber, const GUIStyle &style, QSize *size)
{
    // The plain strip of the chosen size supplies the dimensions for both images, so the coloured
    // strip of that size must have the same image size.
    const int sizeStrip = IsSmall(style.GetStyle()) ? BitmapResource::ModernSmallPlain
                                                    : BitmapResource::ModernLargePlain;
    QSize imageSize = BitmapResource::ImageSize(sizeStrip);
    // When the strip is not registered, the list takes the bitmap's nominal size and the caller's
    // size stays as it was.
    if (const Icons *strip = FindStrip(sizeStrip)) {
        imageSize = QSize(strip->cx, strip->cy);
        if (size)
            *size = imageSize;
    }
    m_result.Create(imageSize.width(), imageSize.height());
    const StripPair strips = StripsFor(style);
    // The order matters to callers: the normal image is added first and the hot one after it.
    CopyIconTo(strips.normal, iconNumber, m_result);
    CopyIconTo(strips.hot, iconNumber, m_result);
    return &m_result;
}

const CImageList *CIconManager::GetBuiltinImages(int iconNumber, QSize *size)
{
    const std::unique_ptr<TalIcon> record = NewBuiltinIcon(iconNumber);
    if (!record)
        return nullptr;
    // The images are built straight into m_result, so they outlive the record, which is destroyed
    // on return.
    const bool built = record->CreateImageList(m_result, true);
    if (built && size)
        *size = QSize(record->GetCx(), record->GetCy());
    return built ? &m_result : nullptr;
}

IconObjectEx::CImageListIcon *CIconManager::NewIcon(int index) const
{
    // The shared list is filled by RegisterDefaultStrips, so a manager on which that has not run
    // gives null here.
    if (m_shared.IsNull())
        return nullptr;
    const QImage image = m_shared.GetImage(index);
    if (image.isNull())
        return nullptr;
    return new IconObjectEx::CImageListIcon(image, true);
}

CIconManager &IconManager()
{
    static CIconManager manager;
    // Initialising a static runs the registration exactly once, on the first call; the comma
    // expression only supplies a value to store.
    static const bool registered = (manager.RegisterDefaultStrips(), true);
    Q_UNUSED(registered);
    return manager;
}
