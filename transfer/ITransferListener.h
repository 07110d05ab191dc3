#pragma once

class CTalOperation;

// What hears a transfer's reports by a plain call, right after its signals
// of the same report: the transfer panel hears thousands of transfers, and
// three connections to each cost it more than the rest of a row.
class ITransferListener
{
public:
    virtual ~ITransferListener() = default;
    // After stateChanged.
    virtual void TransferStateChanged(CTalOperation *operation) = 0;
    // After progressChanged.
    virtual void TransferProgressed(CTalOperation *operation) = 0;
    // After finished.
    virtual void TransferFinished(CTalOperation *operation) = 0;
};
