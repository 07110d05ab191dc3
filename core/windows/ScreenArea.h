#pragma once

namespace SysInfo {

// The size of the desktop's available area, measured at construction;
// 0 x 0 without a screen.
class ScreenArea
{
public:
    ScreenArea();
    virtual ~ScreenArea() = default;

    virtual void Copy(const ScreenArea &other);
    virtual void Reset();

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    int m_width = 0;
    int m_height = 0;
};

} // namespace SysInfo
