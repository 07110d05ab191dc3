#pragma once

#include "core/records/ObjectEx.h"
#include "platform/MessageTypes.h"

// Names one web window: its window id (the object field of the base) and the
// frame, view and file-view windows that a message for it may go to.
class CWebHandle : public ObjectWrapperEx::ObjectTypeEx
{
public:
    static constexpr int WebViewType = 10;
    // A window whose file view closed.
    static constexpr int FileViewType = 13;

    CWebHandle();
    CWebHandle(quintptr id, Platform::Hwnd frame, Platform::Hwnd view, Platform::Hwnd fileView);
    CWebHandle(const CWebHandle &other);
    CWebHandle &operator=(const CWebHandle &other) { return Assign(other); }

    // Takes id and windows, not the type.
    CWebHandle &Assign(const CWebHandle &other);
    // Takes the three windows and, only when withId, the id. Returns withId;
    // false and no change for a null source.
    bool Copy(const CWebHandle *other, bool withId);
    using ObjectTypeEx::Copy;
    void Reset() override;

    quintptr GetId() const { return reinterpret_cast<quintptr>(GetObject()); }
    void SetId(quintptr id) { SetObject(reinterpret_cast<void *>(id)); }

    Platform::Hwnd GetFrameHwnd() const { return m_frame; }
    void SetFrameHwnd(Platform::Hwnd hwnd) { m_frame = hwnd; }
    Platform::Hwnd GetViewHwnd() const { return m_view; }
    void SetViewHwnd(Platform::Hwnd hwnd) { m_view = hwnd; }
    Platform::Hwnd GetFileViewHwnd() const { return m_fileView; }
    void SetFileViewHwnd(Platform::Hwnd hwnd) { m_fileView = hwnd; }

    // True unless all three windows are set.
    bool IsIncomplete() const { return !m_frame || !m_view || !m_fileView; }

private:
    Platform::Hwnd m_frame = 0;
    Platform::Hwnd m_view = 0;
    Platform::Hwnd m_fileView = 0;
};
