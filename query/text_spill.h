// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of rows set aside in a private temporary file (unlinked from the start) at
// their place in an order, so that rows read file by file on several threads are handed
// over in order with flat memory.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kotopen::query {

class TextSpill {
public:
    // Room for `places` rows' texts; nothing is written yet.
    explicit TextSpill(size_t places);
    ~TextSpill();
    TextSpill(const TextSpill&) = delete;
    TextSpill& operator=(const TextSpill&) = delete;

    bool Ok() const { return m_fd >= 0; }

    // One thread's texts, written a quarter of a megabyte at a time. Different writers set
    // different places.
    class Writer {
    public:
        explicit Writer(TextSpill& spill) : m_spill(spill) {}
        ~Writer() { Flush(); }
        // The text of the row at `place`: what `write` appends to the string it is given.
        template <typename Write>
        void Put(std::uint32_t place, Write write) {
            // Room for a batch and the row that ends it, taken once: a string left to
            // double as it grows would hold twice a batch on each of the export's threads.
            if (m_buffer.capacity() < kFlushBytes + kRowRoom) m_buffer.reserve(kFlushBytes + kRowRoom);
            m_places.push_back({place, static_cast<std::uint32_t>(m_buffer.size())});
            write(m_buffer);
            if (m_buffer.size() >= kFlushBytes) Flush();
        }
        bool Flush();

    private:
        TextSpill& m_spill;
        std::string m_buffer;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> m_places;  // place, offset in m_buffer
        bool m_ok = true;
    };

    // Appends the texts put at places from .. to - 1, in place order, to *out.
    bool Read(size_t from, size_t to, std::string* out) const;

    static constexpr size_t kFlushBytes = 256 << 10;
    static constexpr size_t kRowRoom = 16 << 10;  // more than a lesson's line takes

private:
    int m_fd = -1;
    std::atomic<std::uint64_t> m_end{0};
    std::vector<std::uint64_t> m_offset;
    std::vector<std::uint32_t> m_length;  // 0: nothing put there
};

}  // namespace kotopen::query
