#pragma once

#include "core/records/ObjectEx.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// The model of an RSS 2.0 channel and the reader that fills it from the
// channel's text. The reader cuts the known elements out of the text and
// cleans them with a few fixed rules; it never fails on malformed input (a
// missing element leaves its field empty). The same records render a
// channel or an item as plain text (tooltips, the clipboard) or as a small
// HTML page whose fields are all escaped.
class CRSSObject
{
public:
    class CItem : public ObjectWrapperEx::ObjectEx
    {
    public:
        // The media file of an item.
        class CEnclosure : public ObjectWrapperEx::ObjectEx
        {
        public:
            explicit CEnclosure(bool autoDelete = false);
            CEnclosure(const CEnclosure &other);
            CEnclosure &operator=(const CEnclosure &other);

            virtual void Copy(const CEnclosure &other);
            virtual QString Dump() const;
            virtual void Reset();

            // Reads the attribute text of an enclosure tag; false when it is empty.
            bool Parse(const QString &attributes);
            // Appends the enclosure's lines (nothing without an address).
            void GetDescription(QString &out, bool shorten, bool html) const;

            QString GetUrl() const { return m_url; }
            qint32 GetLength() const { return m_length; }
            QString GetType() const { return m_type; }

        private:
            QString m_url;
            qint32 m_length = 0;
            QString m_type;
        };

        explicit CItem(bool autoDelete = false);
        CItem(const CItem &other);
        // A feed's list of items grows by moving them, not copying.
        CItem(CItem &&other) noexcept;
        CItem &operator=(const CItem &other);

        virtual void Copy(const CItem &other);
        virtual QString Dump() const;
        virtual void Reset();

        // Fills the item from the inner text of one item element; false when it is empty.
        bool Parse(const QString &text);
        void GetDescription(QString &out, bool shorten, bool html) const;

        // The owner's own value for the item; the model never reads it.
        quintptr GetUserData() const { return m_userData; }
        void SetUserData(quintptr data) { m_userData = data; }

        QString GetTitle() const { return m_title; }
        QString GetLink() const { return m_link; }
        QString GetDescriptionText() const { return m_description; }
        QString GetAuthor() const { return m_author; }
        QString GetPubDate() const { return m_pubDate; }
        QString GetComments() const { return m_comments; }
        QString GetCategory() const { return m_category; }
        QString GetGuid() const { return m_guid; }
        const CEnclosure &GetEnclosure() const { return m_enclosure; }

    private:
        quintptr m_userData = 0;
        QString m_title;
        QString m_link;
        QString m_description;
        QString m_author;
        QString m_pubDate;
        QString m_comments;
        QString m_category;
        QString m_guid;
        CEnclosure m_enclosure;
    };

    // The channel's logo.
    class CImage : public ObjectWrapperEx::ObjectEx
    {
    public:
        explicit CImage(bool autoDelete = false);
        CImage(const CImage &other);
        CImage &operator=(const CImage &other);

        virtual void Copy(const CImage &other);
        virtual QString Dump() const;
        virtual void Reset();

        bool Parse(const QString &text);

        QString GetUrl() const { return m_url; }
        QString GetTitle() const { return m_title; }
        QString GetLink() const { return m_link; }
        qint32 GetWidth() const { return m_width; }
        qint32 GetHeight() const { return m_height; }

    private:
        QString m_url;
        QString m_title;
        QString m_link;
        qint32 m_width = 0;
        qint32 m_height = 0;
    };

    class CChannel : public ObjectWrapperEx::ObjectEx
    {
    public:
        explicit CChannel(bool autoDelete = false);
        CChannel(const CChannel &other);
        CChannel &operator=(const CChannel &other);

        virtual void Copy(const CChannel &other);
        virtual QString Dump() const;
        virtual void Reset();

        // Fills the channel from the text of one channel element, appending
        // its items to those already held; false only for an empty text.
        bool Parse(const QString &text);
        // The feed's name in lists, with the item count when asked.
        QString GetLabel(bool withCount) const;
        void GetDescription(QString &out, bool shorten, bool html) const;

        QList<CItem> &GetItems() { return m_items; }
        const QList<CItem> &GetItems() const { return m_items; }
        // The first item that carries the owner's value, or null.
        CItem *FindItem(quintptr userData);

        QString GetUrl() const { return m_url; }
        void SetUrl(const QString &url) { m_url = url; }
        QString GetAltName() const { return m_altName; }
        void SetAltName(const QString &name) { m_altName = name; }
        QString GetErrorText() const { return m_errorText; }
        void SetErrorText(const QString &text) { m_errorText = text; }
        // Set by a fetch whose answer came but holds no feed it can read:
        // none at all, or one over the size limit.
        bool IsNotAFeed() const { return m_notAFeed; }
        void SetNotAFeed(bool on) { m_notAFeed = on; }
        QString GetTitle() const { return m_title; }
        QString GetLink() const { return m_link; }
        QString GetDescriptionText() const { return m_description; }
        QString GetCopyright() const { return m_copyright; }
        QString GetLanguage() const { return m_language; }
        QString GetLastBuildDate() const { return m_lastBuildDate; }
        const CImage &GetImage() const { return m_image; }

    private:
        QString m_url;
        QString m_altName;
        QString m_title;
        QString m_link;
        QString m_description;
        QString m_copyright;
        QString m_language;
        QString m_lastBuildDate;
        CImage m_image;
        QList<CItem> m_items;
        QString m_errorText;
        bool m_notAFeed = false;
    };
};
