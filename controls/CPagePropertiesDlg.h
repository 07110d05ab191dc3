#pragma once

#include "core/records/CTalProperties.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class QFormLayout;

// The properties of a page: title, address, protocol, security (with the
// site's certificate when one is known), type, size and dates. Rows whose
// value is not known are left out; every value is plain text that can be
// selected and copied.
class CPagePropertiesDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CPagePropertiesDlg(const WinMsgCom::TalProperties::CTalProperties &properties,
                                QWidget *parent = nullptr);
    ~CPagePropertiesDlg() override;

    // The rows shown: each a language text id and its value.
    static QList<QPair<int, QString>> Rows(const WinMsgCom::TalProperties::CTalProperties &properties);
    // The value of the row with that text id; empty when it is not shown.
    QString Value(int textId) const;

private:
    QList<QPair<int, QString>> m_rows;
};
