#pragma once

#include "controls/CRDialog.h"
#include "core/records/ObjectEx.h"
#include "platform/MessageReceiver.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The modeless "Send Feedback" dialog. OK hands the message to a mailer
// thread; the dialog tells the user how that went once the thread answers
// (message 2159). OK and Cancel only hide it: the next showing keeps its
// fields as they were left.
class CFeedbackDlg : public CRDialog, public Platform::MessageReceiver
{
    Q_OBJECT

public:
    enum Subject { GeneralComments = 0, BugsReport = 1, FeatureRequests = 2 };

    enum ControlId {
        IDC_MESSAGE = 1338,
        IDC_EMAIL = 666,
        IDC_ICON = 1333,
        IDC_SUBJECT = 1334,
        IDC_SUBJECT_LABEL = 1335,
        IDC_INTRO = 1339,
        IDC_EMAIL_LABEL = 753,
        IDC_MESSAGE_LABEL = 1337,
    };

    static constexpr int EmailLimit = 300;
    static constexpr int MessageLimit = 1500;

    class FeedbackObj : public ObjectWrapperEx::ObjectEx
    {
    public:
        explicit FeedbackObj(bool autoDelete = false);
        FeedbackObj(const FeedbackObj &other);
        FeedbackObj &operator=(const FeedbackObj &other);

        virtual void Copy(const FeedbackObj &other);
        virtual void Reset();

        int subject = GeneralComments;
        QString email;
        QString message;
    };

    explicit CFeedbackDlg(QWidget *parent = nullptr);
    ~CFeedbackDlg() override;

    // Shows the process's one feedback dialog, made on first use as a child
    // of the main frame's window.
    static CFeedbackDlg *ShowFeedback(QWidget *mainFrame);
    // Restores, centres, shows and raises this dialog.
    void ShowDialog();

    // The subject line the mailer sends: <feedback subj="..." email="..." date="..."/>.
    // An unknown subject counts as general comments; the address is escaped as a stored value.
    static QString SubjectLine(int subject, const QString &email, qint64 secondsSince1970);

    // Why the last mail of this process failed.
    static QString LastFailure();

    const FeedbackObj &Record() const { return m_record; }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

public slots:
    void accept() override;

private:
    void BuildControls();
    bool OnInitDialog() override;
    void LimitMessage();

    QPlainTextEdit *m_message = nullptr;
    QLineEdit *m_email = nullptr;
    QComboBox *m_subject = nullptr;
    FeedbackObj m_record;
};

// Mails the feedback on a thread of its own and posts 2159 to the window
// with the result (0 sent, 1 not) when it still exists.
void StartFeedbackMail(Platform::Hwnd window, const CFeedbackDlg::FeedbackObj &record);
