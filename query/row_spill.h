#pragma once
// Rows set aside in a private temporary file (unlinked from the start) at their place in
// an order, so that rows read file by file are handed over in order with flat memory.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "history/lesson_row.h"

namespace kotopen::query {

class RowSpill {
public:
    // Room for `places` rows; nothing is written yet.
    explicit RowSpill(size_t places);
    ~RowSpill();
    RowSpill(const RowSpill&) = delete;
    RowSpill& operator=(const RowSpill&) = delete;

    bool Ok() const { return m_fd >= 0; }

    // One thread's rows, written a megabyte at a time. Different writers set different places.
    class Writer {
    public:
        explicit Writer(RowSpill& spill) : m_spill(spill) {}
        ~Writer() { Flush(); }
        void Put(std::uint32_t place, const LessonRow& row);
        bool Flush();

    private:
        RowSpill& m_spill;
        std::string m_buffer;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> m_places;  // place, offset in m_buffer
        bool m_ok = true;
    };

    // Appends the rows at places from .. to - 1 that were put (in place order) to *rows.
    bool Read(size_t from, size_t to, std::vector<LessonRow>* rows) const;

private:
    int m_fd = -1;
    std::atomic<std::uint64_t> m_end{0};
    std::vector<std::uint64_t> m_offset;
    std::vector<std::uint32_t> m_length;  // 0: nothing put there
};

}  // namespace kotopen::query
