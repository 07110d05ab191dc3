#pragma once

#include <QPoint>

#include <array>

// The offsets new child windows step through when they cascade: sixteen
// offsets 22 pixels apart, then one (0, 0) at the end marker, then again.
class CCascadeRing
{
public:
    static constexpr int Count = 16;
    static constexpr int Step = 22;

    CCascadeRing();

    // Moves to the next offset (to the first one with restart) and returns it.
    QPoint Next(bool restart);

private:
    std::array<QPoint, Count> m_offsets;
    int m_cursor = Count;
};
