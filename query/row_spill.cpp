/*
 * Keeps rows in an unnamed temporary file and hands them back by place. Writers encode rows into
 * their own buffers, and each flush claims a stretch of the file through the shared end, writes it
 * and then enters every row's offset and length under its place. Read walks the places in order
 * and joins neighbouring rows into one read. Writers must have flushed, and their threads be done,
 * before Read is called, as the offset and length tables have no lock.
 */
#include "query/row_spill.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace kotopen::query {
namespace {

constexpr size_t kFlushBytes = 1 << 20;

// Bytes in the machine's own order, which is enough for a file that only this process reads.
template <typename T>
void PutValue(std::string& out, T v) {
    char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    out.append(bytes, sizeof v);
}

void PutText(std::string& out, const std::string& s) {
    PutValue(out, static_cast<std::uint32_t>(s.size()));
    out += s;
}

// Every value of the row, in one order; a column added to LessonRow is added here.
void Encode(std::string& out, const LessonRow& r) {
    // Decode reads by position alone, with no field marks, so the two must list the same fields in
    // the same order.
    PutValue(out, r.id);
    PutValue(out, r.endedUtc);
    for (const int v : {r.utcOffsetMinutes, r.difficulty, r.mode, r.problemSet, r.lesson, r.result, r.answered, r.right,
                        r.refused, r.place, r.source})
        PutValue(out, static_cast<std::int32_t>(v));
    PutText(out, r.host);
    PutText(out, r.unit);
    PutText(out, r.name);
}

// Encode writes these fields as int32, while Decode copies straight into the row's int members.
static_assert(sizeof(int) == sizeof(std::int32_t));

class Decoder {
public:
    Decoder(const char* data, size_t size) : m_at(data), m_end(data + size) {}
    template <typename T>
    bool Get(T* v) {
        if (static_cast<size_t>(m_end - m_at) < sizeof *v) return false;
        std::memcpy(v, m_at, sizeof *v);
        m_at += sizeof *v;
        return true;
    }
    // Chosen over the template for strings. The length is held against the bytes left before any
    // are copied.
    bool Get(std::string* s) {
        std::uint32_t n = 0;
        if (!Get(&n) || static_cast<size_t>(m_end - m_at) < n) return false;
        s->assign(m_at, n);
        m_at += n;
        return true;
    }

private:
    const char* m_at;
    const char* m_end;
};

bool Decode(const char* data, size_t size, LessonRow* r) {
    Decoder d(data, size);
    return d.Get(&r->id) && d.Get(&r->endedUtc) && d.Get(&r->utcOffsetMinutes) && d.Get(&r->difficulty) &&
           d.Get(&r->mode) && d.Get(&r->problemSet) && d.Get(&r->lesson) && d.Get(&r->result) &&
           d.Get(&r->answered) && d.Get(&r->right) && d.Get(&r->refused) && d.Get(&r->place) && d.Get(&r->source) &&
           d.Get(&r->host) && d.Get(&r->unit) && d.Get(&r->name);
}

int TemporaryFile() {
    const char* dir = std::getenv("TMPDIR");
    const std::string folder = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    // Not every file system supports O_TMPFILE. The fallback makes a named file and unlinks it at
    // once; either way the space is freed when the descriptor closes. If both fail, -1 makes Ok()
    // false.
    const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string name = folder + "/kotopen-kiroku-XXXXXX";
    const int made = mkostemp(name.data(), O_CLOEXEC);
    if (made >= 0) unlink(name.c_str());
    return made;
}

}  // namespace

// Both tables get their full size here and are never resized, so writers on different threads can
// fill different places without a lock.
RowSpill::RowSpill(size_t places) : m_fd(TemporaryFile()), m_offset(places, 0), m_length(places, 0) {}

RowSpill::~RowSpill() {
    if (m_fd >= 0) close(m_fd);
}

void RowSpill::Writer::Put(std::uint32_t place, const LessonRow& row) {
    m_places.push_back({place, static_cast<std::uint32_t>(m_buffer.size())});
    Encode(m_buffer, row);
    if (m_buffer.size() >= kFlushBytes) Flush();
}

bool RowSpill::Writer::Flush() {
    if (m_buffer.empty()) return m_ok;
    // The atomic add gives this flush a range of its own, so writers can call pwrite at the same
    // time without overlapping.
    const std::uint64_t base = m_spill.m_end.fetch_add(m_buffer.size());
    size_t written = 0;
    while (written < m_buffer.size()) {
        const ssize_t n = pwrite(m_spill.m_fd, m_buffer.data() + written, m_buffer.size() - written,
                                 static_cast<off_t>(base + written));
        if (n <= 0) {
            m_ok = false;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // Places are entered only after all bytes are written. One failure keeps m_ok false for good,
    // so this writer enters no further places. The destructor drops the result, so call Flush to
    // learn of it.
    if (m_ok) {
        for (size_t i = 0; i < m_places.size(); ++i) {
            // A row ends where the next begins: starts 0, 90 and 200 in a buffer of 260 give
            // lengths 90, 110 and 60.
            const std::uint32_t end =
                i + 1 < m_places.size() ? m_places[i + 1].second : static_cast<std::uint32_t>(m_buffer.size());
            m_spill.m_offset[m_places[i].first] = base + m_places[i].second;
            m_spill.m_length[m_places[i].first] = end - m_places[i].second;
        }
    }
    m_buffer.clear();
    m_places.clear();
    return m_ok;
}

bool RowSpill::Read(size_t from, size_t to, std::vector<LessonRow>* rows) const {
    std::string buffer;
    for (size_t p = from; p < to;) {
        // An encoded row always has its fixed-size values, so length 0 can only mean an empty
        // place.
        if (m_length[p] == 0) {
            ++p;
            continue;
        }
        // A run of places whose rows lie one after the other is read at once.
        size_t q = p + 1;
        std::uint64_t end = m_offset[p] + m_length[p];
        while (q < to && m_length[q] != 0 && m_offset[q] == end && end - m_offset[p] < kFlushBytes)
            end += m_length[q++];
        // The size is tested before a row is added, so a run can pass kFlushBytes by one row.
        buffer.resize(static_cast<size_t>(end - m_offset[p]));
        size_t got = 0;
        while (got < buffer.size()) {
            const ssize_t n =
                pread(m_fd, buffer.data() + got, buffer.size() - got, static_cast<off_t>(m_offset[p] + got));
            if (n <= 0) return false;
            got += static_cast<size_t>(n);
        }
        for (size_t i = p, at = 0; i < q; at += m_length[i], ++i) {
            LessonRow r;
            // On false, rows decoded earlier stay in *rows.
            if (!Decode(buffer.data() + at, m_length[i], &r)) return false;
            rows->push_back(std::move(r));
        }
        p = q;
    }
    return true;
}

}  // namespace kotopen::query
