#pragma once
// KaWarpFrameTable: the per-frame table of a tile animation, entry f being
// the record shown (or picked) at frame f. Records name their first frame
// and the table is padded up to it by repeating the entry before, so a
// table is long runs of one record: it is kept as those runs. A first frame
// near 2^32 then costs one run, not four billion entries.
#include <algorithm>
#include <cstdint>
#include <vector>

template <class T>
class KaWarpFrameTable
{
public:
    KaWarpFrameTable() : m_size(0) {}

    uint64_t size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    void clear()
    {
        m_runs.clear();
        m_size = 0;
    }

    // Appends 'value' until the table holds n entries (nothing when it holds
    // that many already).
    void padTo(uint64_t n, T* value)
    {
        if (n > m_size)
            appendRun(value, n - m_size);
    }
    void pushBack(T* value) { appendRun(value, 1); }

    // Entry i, which must be below size().
    T* at(uint64_t i) const
    {
        // The last run that starts at or before i.
        typename std::vector<Run>::const_iterator it =
            std::upper_bound(m_runs.begin(), m_runs.end(), i,
                             [](uint64_t index, const Run& run) { return index < run.start; });
        return (it - 1)->value;
    }
    T* last() const { return m_runs.empty() ? nullptr : m_runs.back().value; }

    // The entry of a frame: frame (taken as unsigned) when it is below the
    // size, else the last one. Null for an empty table.
    T* forFrame(int frame) const
    {
        if (m_runs.empty())
            return nullptr;
        const uint64_t index = uint32_t(frame);
        return index < m_size ? at(index) : last();
    }

    // How many runs hold the entries.
    size_t runCount() const { return m_runs.size(); }

private:
    struct Run
    {
        uint64_t start;
        T* value;
    };

    void appendRun(T* value, uint64_t count)
    {
        if (m_runs.empty() || m_runs.back().value != value)
            m_runs.push_back(Run{m_size, value});
        m_size += count;
    }

    std::vector<Run> m_runs;
    uint64_t m_size;
};
