/*
 * Holds a width and a height behind a flag that blocks changes. Assignment and Copy end in
 * SetSize, which tests the flag as SetCx and SetCy do, so a fixed size ignores them without any
 * report.
 */
#pragma once

#include "core/records/ObjectEx.h"

#include <QSize>

// An image or icon size that can be frozen: while fixed, only Reset changes it.
class CTalSize : public ObjectWrapperEx::ObjectEx
{
public:
    explicit CTalSize(bool autoDelete = false) : ObjectEx(autoDelete) {}
    // Fills the members directly, so a size can start out fixed with real values: (16, 16, true)
    // holds 16 by 16.
    CTalSize(int cx, int cy, bool fixed) : cx(cx), cy(cy), m_fixed(fixed) {}
    CTalSize(const QSize &size) { CTalSize::SetSize(size); }
    // The fixed state is not taken over, so a copy of a fixed size can be changed.
    CTalSize(const CTalSize &other) : ObjectEx(false) { CTalSize::SetSize(other.ToSize()); }
    CTalSize &operator=(const CTalSize &other)
    {
        Copy(other);
        return *this;
    }
    CTalSize &operator=(const QSize &size)
    {
        SetSize(size);
        return *this;
    }

    virtual void SetSize(const QSize &size)
    {
        if (m_fixed)
            return;
        cx = size.width();
        cy = size.height();
    }
    virtual void Copy(const CTalSize &other) { SetSize(other.ToSize()); }
    // Skips the flag test but leaves the flag set: a fixed size becomes 0 by 0 and stays so until
    // SetFixed(false).
    virtual void Reset() { cx = cy = 0; }

    void SetFixed(bool fixed) { m_fixed = fixed; }
    bool IsFixed() const { return m_fixed; }
    void SetCx(int value)
    {
        if (!m_fixed)
            cx = value;
    }
    void SetCy(int value)
    {
        if (!m_fixed)
            cy = value;
    }
    int GetCx() const { return cx; }
    int GetCy() const { return cy; }
    QSize ToSize() const { return QSize(cx, cy); }

private:
    int cx = 0;
    int cy = 0;
    bool m_fixed = false;
};
