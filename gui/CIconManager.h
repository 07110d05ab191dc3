#pragma once

#include "core/records/ListEx.h"
#include "core/records/ObjectEx.h"
#include "core/threads/SiteIcon.h"
#include "gui/CImageList.h"
#include "gui/TalIcon.h"

#include <QSize>

#include <memory>

class GUIStyle;

// Keeps one image list per registered bitmap strip and hands bars, menus and
// panels the normal and hot image of a command icon in the size and colour
// mode of a GUI style. GUI thread only: look-ups share one result list.
class CIconManager
{
public:
    // One registered strip; records are equal when their keys are.
    class Icons : public ObjectWrapperEx::ObjectEx
    {
    public:
        explicit Icons(bool autoDelete = false) : ObjectEx(autoDelete) {}
        Icons(const Icons &other) : ObjectEx(false) { Icons::Copy(other); }
        Icons &operator=(const Icons &other)
        {
            Copy(other);
            return *this;
        }
        bool operator==(const Icons &other) const { return key == other.key; }

        virtual void Copy(const Icons &other);
        virtual void Reset();

        int key = 0;
        int cx = 0;
        int cy = 0;
        int firstId = 0;
        int lastId = 0;
        CImageList images;
    };

    // The command icons that come from the registered strips.
    static constexpr int FirstCommandIcon = 383;
    static constexpr int LastCommandIcon = 418;
    static constexpr int StripInitialCount = 35;

    CIconManager() = default;

    // Registers the four command strips (large plain and coloured, small
    // plain and coloured) and builds the shared 32 by 32 icon list.
    void RegisterDefaultStrips();

    bool Add(int bitmap, int cx, int cy, int initialCount, int firstId, int lastId);
    // Leaves size as it is when no strip has that key.
    void GetStripSize(int key, QSize &size) const;
    bool CopyIconTo(int key, int iconNumber, CImageList &target) const;
    // A new auto-deleting icon record; null when the strip is missing.
    IconObjectEx::CImageListIcon *NewStripIcon(int key, int iconNumber) const;
    bool CopyStrip(int key, CImageList &target) const;
    void RemoveStrip(int key);
    int GetStripCount() const { return m_strips.GetCount(); }

    static bool IsBuiltinCommandIcon(int number)
    {
        return number >= FirstCommandIcon && number <= LastCommandIcon;
    }
    // The built-in icon records outside the command strips; a new
    // auto-deleting record, or null for a number not in the table.
    static std::unique_ptr<TalIcon> NewBuiltinIcon(int number);

    // The normal and hot image of a command in that style, or null. The list
    // is rebuilt by the next call: copy what you need. Size is written only
    // when a strip or record gives it.
    const CImageList *GetImages(int iconNumber, const GUIStyle &style, QSize *size = nullptr);
    // Image `index` of the shared 32 by 32 icons; null before they exist.
    IconObjectEx::CImageListIcon *NewIcon(int index) const;

private:
    const Icons *FindStrip(int key) const;
    const CImageList *GetCommandImages(int iconNumber, const GUIStyle &style, QSize *size);
    const CImageList *GetBuiltinImages(int iconNumber, QSize *size);

    STLContainerEx::ListEx<Icons> m_strips;
    CImageList m_result;
    CImageList m_shared;
};

// The process-wide manager, with the default strips registered on first use.
CIconManager &IconManager();
