/*
 * Builds the image strips of the bars from single symbolic pictures in the program's resources.
 * Load looks up the strip's size and look in kStrips, Build picks the list of pictures, and
 * Compose loads each one, tints it and paints it into its slot. A finished strip stays in a cache
 * by id. ImageSize and ImageCount describe a strip without building it, so they must agree with
 * the tables that Build uses.
 */
#include "gui/BitmapResource.h"

#include <QColor>
#include <QHash>
#include <QPainter>

// Stays outside the unnamed namespace, because the macro declares a function that has to be found
// at global scope.
static void InitGuiResources()
{
    Q_INIT_RESOURCE(gui);
}

namespace {

// Plain and Greyed paint a whole strip in one colour, while Coloured and AsDrawn use each
// picture's own. AsDrawn pictures are tinted too.
enum class Look { Plain, Coloured, Greyed, AsDrawn };

// The colour is red, green and blue only. Its alpha byte is zero and unused, since Tinted takes
// the alpha from the loaded picture.
struct Picture
{
    const char *name;
    QRgb colour;
};

// The pictures of the built-in commands, by image index. Index 28, 29 and
// 33 belong to no toolbar button; the menus may still use them.
constexpr Picture kCommandPictures[BitmapResource::CommandImageCount] = {
    {"window-new", 0x3465a4},
    {"document-open", 0xc4a000},
    {"document-save", 0x3465a4},
    {"document-print", 0x75507b},
    {"emblem-system", 0x8f5902},
    {"sidebar-show", 0x3465a4},
    {"starred", 0xc4a000},
    {"document-open-recent", 0x75507b},
    {"go-home", 0xce5c00},
    {"go-previous", 0x4e9a06},
    {"go-next", 0x4e9a06},
    {"view-refresh", 0x3465a4},
    {"process-stop", 0xcc0000},
    {"view-app-grid", 0x204a87},
    {"view-grid", 0x204a87},
    {"view-fullscreen", 0x5c3566},
    {"open-menu", 0x555753},
    {"window-restore", 0x204a87},
    {"document-properties", 0x8f5902},
    {"edit-cut", 0xa40000},
    {"edit-copy", 0x3465a4},
    {"edit-paste", 0xc4a000},
    {"edit-find", 0x4e9a06},
    {"text-x-generic", 0x555753},
    {"folder-open", 0xc4a000},
    {"folder-remote", 0x204a87},
    {"printer", 0x75507b},
    {"document-print-preview", 0x75507b},
    {"mail-unread", 0x3465a4},
    {"zoom-in", 0x555753},
    {"system-lock-screen", 0xcc0000},
    {"window-maximize", 0x204a87},
    {"font-select", 0x5c3566},
    {"web-browser", 0x3465a4},
    {"preferences-desktop-locale", 0x4e9a06},
    {"application-rss+xml", 0xce5c00},
};

// Minimise, close, close all, maximise, close all others.
constexpr Picture kWindowButtonPictures[BitmapResource::WindowButtonCount] = {
    {"window-minimize", 0x2e3436},
    {"window-close", 0x2e3436},
    {"edit-clear-all", 0xa40000},
    {"window-maximize", 0x2e3436},
    {"process-stop", 0xa40000},
};

// The position in this list is the image index, so a new picture belongs at the end. ImageCount
// follows the list's length by itself.
constexpr Picture kSharedPictures[] = {
    {"web-browser", 0x3465a4},        {"folder-open", 0xc4a000},     {"text-x-generic", 0x555753},
    {"document-properties", 0x8f5902}, {"emblem-system", 0x8f5902},  {"starred", 0xc4a000},
    {"document-open-recent", 0x75507b}, {"application-rss+xml", 0xce5c00}, {"system-lock-screen", 0xcc0000},
    {"document-save", 0x3465a4},       {"edit-find", 0x4e9a06},       {"printer", 0x75507b},
};

// The two built-in icons outside the command strips: plain, then coloured.
constexpr Picture kPagePictures[] = {{"web-browser", 0x3a3d3f}, {"web-browser", 0x3465a4}};
constexpr Picture kFolderPictures[] = {{"folder-open", 0x3a3d3f}, {"folder-open", 0xc4a000}};

// The page and folder lists repeat this value for their first image, so a change here needs the
// same change there to keep them matching the plain strips.
constexpr QRgb kPlainColour = 0x3a3d3f;
constexpr QRgb kGreyedColour = 0xa6a6a6;

// The size is the side in pixels of one square image, not the width of the strip.
struct StripInfo
{
    int id;
    int size;
    Look look;
};

// Rows are found by id, so their order is free. A new id that does not use the command pictures
// also needs its own case in Build and in ImageCount, where the default stands for the command
// strips.
constexpr StripInfo kStrips[] = {
    {BitmapResource::ClassicSmallPlain, 16, Look::Plain},
    {BitmapResource::ClassicSmallColoured, 16, Look::Coloured},
    {BitmapResource::ClassicSmallGreyed, 16, Look::Greyed},
    {BitmapResource::ClassicLargePlain, 21, Look::Plain},
    {BitmapResource::ClassicLargeColoured, 21, Look::Coloured},
    {BitmapResource::ClassicLargeGreyed, 21, Look::Greyed},
    {BitmapResource::ModernSmallPlain, 16, Look::Plain},
    {BitmapResource::ModernSmallColoured, 16, Look::Coloured},
    {BitmapResource::ModernSmallGreyed, 16, Look::Greyed},
    {BitmapResource::ModernLargePlain, 24, Look::Plain},
    {BitmapResource::ModernLargeColoured, 24, Look::Coloured},
    {BitmapResource::ModernLargeGreyed, 24, Look::Greyed},
    {BitmapResource::WindowButtons, 16, Look::AsDrawn},
    {BitmapResource::SharedIcons, 32, Look::Coloured},
    {BitmapResource::BuiltinPage, 16, Look::AsDrawn},
    {BitmapResource::BuiltinFolder, 16, Look::AsDrawn},
};

const StripInfo *FindStrip(int id)
{
    for (const StripInfo &info : kStrips) {
        if (info.id == id)
            return &info;
    }
    return nullptr;
}

// Symbolic pictures come at 16, 24 and 32 pixels; the nearest size at or
// above the wanted one is scaled down.
QImage LoadPicture(const char *name, int size)
{
    InitGuiResources();
    // The classic large size of 21 loads the 24 pixel picture and shrinks it. A size above 32
    // would have to enlarge the 32 pixel one.
    const int source = size <= 16 ? 16 : (size <= 24 ? 24 : 32);
    QImage picture(QStringLiteral(":/gui/pictures/%1/%2.png").arg(source).arg(QLatin1String(name)));
    if (picture.isNull())
        return {};
    // Tinted reads and writes each pixel as a 32-bit QRgb with plain, not premultiplied, alpha, so
    // the format must be fixed before it runs.
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    if (picture.width() != size)
        picture = picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

// Keeps the picture's shape (its alpha) and paints it in one colour; greyed
// pictures are also lighter.
QImage Tinted(const QImage &picture, QRgb colour, bool faded)
{
    // The copy shares its pixels with the argument until scanLine detaches it, so the caller's
    // picture is not changed.
    QImage out = picture;
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Fading keeps three quarters of the alpha in whole numbers: 255 becomes 191, and 0
            // stays 0.
            const int alpha = faded ? qAlpha(line[x]) * 3 / 4 : qAlpha(line[x]);
            line[x] = qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha);
        }
    }
    return out;
}

QRgb ColourFor(Look look, const Picture &picture)
{
    switch (look) {
    case Look::Plain:
        return kPlainColour;
    case Look::Greyed:
        return kGreyedColour;
    case Look::Coloured:
    case Look::AsDrawn:
        return picture.colour;
    }
    return picture.colour;
}

// N comes from the array itself, so the strip is as long as its list: five window buttons at 16
// pixels make an 80 by 16 image.
template<std::size_t N>
QImage Compose(const Picture (&pictures)[N], int size, Look look)
{
    QImage strip(size * int(N), size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Clearing it keeps the gaps between shapes, and the slot
    // of a picture that failed to load, transparent.
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    for (std::size_t i = 0; i < N; ++i) {
        const QImage picture = LoadPicture(pictures[i].name, size);
        if (picture.isNull())
            continue;
        // The place depends on i and not on how many pictures were drawn, so a missing one leaves
        // an empty slot and the later images keep their index.
        painter.drawImage(int(i) * size, 0, Tinted(picture, ColourFor(look, pictures[i]), look == Look::Greyed));
    }
    return strip;
}

QImage Build(const StripInfo &info)
{
    switch (info.id) {
    case BitmapResource::WindowButtons:
        return Compose(kWindowButtonPictures, info.size, info.look);
    case BitmapResource::SharedIcons:
        return Compose(kSharedPictures, info.size, info.look);
    case BitmapResource::BuiltinPage:
        return Compose(kPagePictures, info.size, info.look);
    case BitmapResource::BuiltinFolder:
        return Compose(kFolderPictures, info.size, info.look);
    // The classic and modern strips, small and large, share one list of pictures and differ only
    // in size and look.
    default:
        return Compose(kCommandPictures, info.size, info.look);
    }
}

} // namespace

QImage BitmapResource::Load(int id)
{
    const StripInfo *info = FindStrip(id);
    // Unknown ids leave before the cache is touched, so they get a null image and add no entry.
    if (!info)
        return {};
    // Strips are built once on the GUI thread and shared by value.
    static QHash<int, QImage> cache;
    auto it = cache.constFind(id);
    if (it == cache.constEnd())
        it = cache.insert(id, Build(*info));
    // The returned image shares its pixels with the cached one until it is written to, so a caller
    // that paints on its copy leaves the cache as it was.
    return *it;
}

QSize BitmapResource::ImageSize(int id)
{
    const StripInfo *info = FindStrip(id);
    // An unknown id gives an invalid size, -1 by -1, rather than 0 by 0.
    return info ? QSize(info->size, info->size) : QSize();
}

int BitmapResource::ImageCount(int id)
{
    switch (id) {
    case WindowButtons:
        return WindowButtonCount;
    case SharedIcons:
        return int(std::size(kSharedPictures));
    case BuiltinPage:
    case BuiltinFolder:
        // Must match the lengths of kPagePictures and kFolderPictures, which hold a plain and a
        // coloured image each.
        return 2;
    default:
        // An id without a row in kStrips has no images. The remaining known ids are command
        // strips.
        return FindStrip(id) ? CommandImageCount : 0;
    }
}
