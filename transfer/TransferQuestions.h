#pragma once

#include "transfer/CFtpOperation.h"
#include "transfer/CHttpDownload.h"

// What the transfers of a panel ask the person. Each question left null is
// the program's own dialog; tests answer them themselves.
struct TransferQuestions
{
    CTalOperation::ExistsQuestion exists;
    CFtpOperation::OverwriteQuestion overwrite;
    CFtpOperation::FolderQuestion folder;
    CHttpDownload::LoginPrompt login;

    // Gives the transfer, before its start, each question set here; one not
    // set leaves the transfer's own.
    void HandTo(CTalOperation *operation) const;
};
