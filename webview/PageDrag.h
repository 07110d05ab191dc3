#pragma once

// Moving a captionless web dialog by its page. The left button arms a drag,
// the first move then starts the window move and the move after that (or
// the release) ends it; a double click pins the dialog so that the page
// keeps the mouse. Only one mouse drags at a time, so all web dialogs share
// one state (Shared).
class PageDrag
{
public:
    // What a mouse move asks of the dialog.
    enum class Step { Nothing, StartMove, EndMove };

    // Ctrl keeps the press for the page; a dialog-style view or a shown
    // caption never drags.
    void Press(bool ctrlHeld, bool dialogStyle, bool captionShown);
    Step MouseMove();
    void Release();
    void DoubleClick();

    bool IsArmed() const { return m_armed; }
    bool IsDragging() const { return m_dragging; }
    bool IsPinned() const { return m_pinned; }

    static PageDrag &Shared();

private:
    bool m_armed = false;
    bool m_dragging = false;
    bool m_pinned = false;
};
