/*
 * Sorts the questions by the transfer's real type: the exists question suits every kind, overwrite
 * and folder need FTP, login needs an HTTP download.
 */
#include "transfer/TransferQuestions.h"

void TransferQuestions::HandTo(CTalOperation *operation) const
{
    if (exists)
        operation->SetExistsQuestion(exists);
    if (auto *ftp = qobject_cast<CFtpOperation *>(operation)) {
        if (overwrite)
            ftp->SetOverwriteQuestion(overwrite);
        if (folder)
            ftp->SetFolderQuestion(folder);
    }
    if (login) {
        if (auto *http = qobject_cast<CHttpDownload *>(operation))
            http->SetLoginPrompt(login);
    }
}
