#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <malloc.h>
#include <cstdio>
#include <vector>

// The figures a benchmark prints for one measure over its rounds: the
// median of each arm, and the median, smallest and largest of the
// per-round ratios (ours / floor), with N.
class RoundStats
{
public:
    void Add(double ours, double floor)
    {
        m_ours.push_back(ours);
        m_floor.push_back(floor);
        if (floor > 0)
            m_ratios.push_back(ours / floor);
    }

    void Print(const QByteArray &what, const char *unit = "ms") const
    {
        if (m_ours.empty())
            return;
        const auto [low, high] = std::minmax_element(m_ratios.begin(), m_ratios.end());
        if (low == m_ratios.end()) {
            std::printf("%-34s ours %10.1f %s, floor %10.1f %s (medians), N %d\n", what.constData(), Median(m_ours),
                        unit, Median(m_floor), unit, int(m_ours.size()));
            return;
        }
        std::printf("%-34s ours %10.1f %s, floor %10.1f %s (medians); ratio median %.2fx (%.2f-%.2f), N %d\n", what.constData(),
                    Median(m_ours), unit, Median(m_floor), unit, Median(m_ratios), *low, *high,
                    int(m_ratios.size()));
        std::fflush(stdout);
    }

    double OursMedian() const { return Median(m_ours); }

    static double Median(std::vector<double> values)
    {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        const size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }

private:
    std::vector<double> m_ours;
    std::vector<double> m_floor;
    std::vector<double> m_ratios;
};

// The heap this process holds in use, in MiB: what a measure's objects
// take, without what the allocator keeps back for later.
inline double HeapInUseMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The number after the option `name` on the command line, else the default.
inline int NumberArgument(int argc, char *argv[], const char *name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == name)
            return QByteArray(argv[i + 1]).toInt();
    }
    return fallback;
}

// The number after "--rounds" on the command line, else the default.
inline int RoundsArgument(int argc, char *argv[], int fallback)
{
    return std::max(1, NumberArgument(argc, argv, "--rounds", fallback));
}

// The sizes after "--sizes" (a comma list), else the defaults.
inline std::vector<int> SizesArgument(int argc, char *argv[], std::vector<int> fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) != "--sizes")
            continue;
        std::vector<int> sizes;
        for (const QByteArray &part : QByteArray(argv[i + 1]).split(','))
            if (part.toInt() > 0)
                sizes.push_back(part.toInt());
        return sizes.empty() ? fallback : sizes;
    }
    return fallback;
}
