#pragma once

#include <QtGlobal>

#include <vector>

// Speed and time left of a transfer from samples of its byte count, taken
// a few times a second. The speed is averaged over the last few seconds, so
// one slow or fast moment does not swing it; bytes taken over by a resume
// never count as speed.
class TransferRate
{
public:
    // How far back the speed looks.
    static constexpr qint64 WindowMs = 3000;

    // Forgets everything (a new run, or a resume: its first sample is its base).
    void Restart();
    void AddSample(qint64 elapsedMs, qint64 doneBytes);

    // Bytes a second over the window; 0 until two samples lie apart.
    double BytesPerSecond() const;
    // Whole seconds left at that speed, rounded up; -1 when the total or the
    // speed is unknown, 0 when nothing is left.
    qint64 SecondsLeft(qint64 doneBytes, qint64 totalBytes) const;

private:
    struct Sample
    {
        qint64 ms;
        qint64 bytes;
    };
    // A dozen at most; a vector, as every transfer has one and a deque
    // takes its blocks at once.
    std::vector<Sample> m_samples;
};
