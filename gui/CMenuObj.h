#pragma once

#include <QSize>
#include <QString>

// The records a menu is filled with: a ready item, and where an item's
// pictures lie in the image lists a menu shares with its submenus.
class CMenuObj
{
public:
    // An entry of a menu's icon map. Handed with several insertions, the
    // pictures are added once and every later item reuses the same indices.
    class IconID
    {
    public:
        virtual ~IconID() = default;
        virtual void Reset() { *this = IconID(); }

        bool IsSet() const { return image >= 0 && hotImage >= 0; }

        // The command id, or the submenu, the pictures belong to.
        qint64 key = 0;
        int image = -1;
        int hotImage = -1;
        bool large = false;
        QSize size{0, 0};
    };

    // One item to insert. Its text may hold the label and, after a tab, the
    // accelerator text; a stored text writes the tab as a backslash and a t.
    class CTalMenuItem
    {
    public:
        explicit CTalMenuItem(const QSize &size = QSize(16, 16)) : m_size(size) {}
        virtual ~CTalMenuItem() = default;
        CTalMenuItem(const CTalMenuItem &) = default;
        CTalMenuItem &operator=(const CTalMenuItem &) = default;

        virtual void Copy(const CTalMenuItem &other) { *this = other; }
        virtual void Reset();

        // Every backslash followed by a t becomes a tab.
        void SetText(const QString &text);
        // A text that is data (a favourite's title, a file name), taken as it is.
        void SetRawText(const QString &text) { m_text = text; }
        QString GetText() const { return m_text; }
        // The text before the first tab; the whole text without one.
        QString GetLabel() const { return LabelOf(m_text); }
        // The text after the last tab; empty without one.
        QString GetAccelerator() const { return AcceleratorOf(m_text); }

        void SetData(qint64 data) { m_data = data; }
        qint64 GetData() const { return m_data; }
        void SetFlags(quint32 flags) { m_flags = flags; }
        quint32 GetFlags() const { return m_flags; }
        void SetId(int id) { m_id = id; }
        int GetId() const { return m_id; }
        void SetMarked(bool marked) { m_marked = marked; }
        bool IsMarked() const { return m_marked; }
        void SetHasIcon(bool hasIcon) { m_hasIcon = hasIcon; }
        bool HasIcon() const { return m_hasIcon; }
        void SetSize(const QSize &size) { m_size = size; }
        QSize GetSize() const { return m_size; }

        static QString UnescapeTabs(const QString &text);
        static QString LabelOf(const QString &text);
        static QString AcceleratorOf(const QString &text);
        // The text as a menu shows it: the label, and the accelerator after one tab.
        static QString ShownText(const QString &text);

    private:
        QString m_text;
        qint64 m_data = 0;
        quint32 m_flags = 0;
        int m_id = 0;
        bool m_marked = false;
        bool m_hasIcon = false;
        QSize m_size;
    };
};
