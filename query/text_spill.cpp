/*
 * Writers on several threads gather row texts in their own buffers and append them batch by batch
 * to one temporary file, noting for each place its offset and length. Read takes a range of
 * places, fetches their texts in file order and lays them out in place order. It sees only flushed
 * batches, so writers must be flushed or destroyed first. A length of 0 marks a place with nothing
 * to read.
 */
#include "query/text_spill.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kotopen::query {
namespace {

// Texts closer than this in the file are read at once, with what lies between.
constexpr std::uint64_t kReadGap = 64 * 1024;
constexpr std::uint64_t kLongestRead = 8 << 20;

int TemporaryFile() {
    const char* dir = std::getenv("TMPDIR");
    const std::string folder = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // Where the folder's file system does not support O_TMPFILE, a named file is made and unlinked
    // at once; the open descriptor keeps it alive until the destructor closes it.
    std::string name = folder + "/kotopen-kiroku-XXXXXX";
    const int made = mkostemp(name.data(), O_CLOEXEC);
    if (made >= 0) unlink(name.c_str());
    return made;
}

bool ReadAll(int fd, char* into, size_t size, std::uint64_t at) {
    for (size_t got = 0; got < size;) {
        const ssize_t n = pread(fd, into + got, size - got, static_cast<off_t>(at + got));
        // A 0 here means the file ends before the text does, which counts as failure too.
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

TextSpill::TextSpill(size_t places) : m_fd(TemporaryFile()), m_offset(places, 0), m_length(places, 0) {}

TextSpill::~TextSpill() {
    if (m_fd >= 0) close(m_fd);
}

bool TextSpill::Writer::Flush() {
    if (m_buffer.empty()) return m_ok;
    // The atomic add reserves a range of the file for this batch alone, so writers need no lock
    // between them.
    const std::uint64_t base = m_spill.m_end.fetch_add(m_buffer.size());
    for (size_t written = 0; m_ok && written < m_buffer.size();) {
        const ssize_t n = pwrite(m_spill.m_fd, m_buffer.data() + written, m_buffer.size() - written,
                                 static_cast<off_t>(base + written));
        if (n <= 0) m_ok = false;
        else written += static_cast<size_t>(n);
    }
    // Places are set only once the whole batch is written; after a failure they keep length 0, and
    // m_ok stays false for later batches.
    if (m_ok) {
        for (size_t i = 0; i < m_places.size(); ++i) {
            // A text ends where the next begins: offsets 0, 40 and 100 in a buffer of 130 bytes
            // give lengths 40, 60 and 30.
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

bool TextSpill::Read(size_t from, size_t to, std::string* out) const {
    // Where each text goes in *out, in place order.
    const size_t start = out->size();
    std::vector<std::uint32_t> places;
    std::vector<size_t> at;
    size_t size = start;
    for (size_t p = from; p < to; ++p) {
        if (m_length[p] == 0) continue;
        places.push_back(static_cast<std::uint32_t>(p));
        at.push_back(size);
        size += m_length[p];
    }
    out->resize(size);
    // Read in the file's order, neighbours at once.
    std::vector<std::uint32_t> byOffset(places.size());
    for (std::uint32_t i = 0; i < byOffset.size(); ++i) byOffset[i] = i;
    std::sort(byOffset.begin(), byOffset.end(),
              [&](std::uint32_t a, std::uint32_t b) { return m_offset[places[a]] < m_offset[places[b]]; });
    std::string run;
    for (size_t i = 0; i < byOffset.size();) {
        const std::uint64_t first = m_offset[places[byOffset[i]]];
        std::uint64_t end = first + m_length[places[byOffset[i]]];
        size_t j = i + 1;
        for (; j < byOffset.size(); ++j) {
            const std::uint32_t p = places[byOffset[j]];
            // With end at 1000, a text starting at up to 66536 joins the run. A single text over
            // the longest read is still read whole, as the limit is tested from the second text
            // on.
            if (m_offset[p] > end + kReadGap || m_offset[p] + m_length[p] - first > kLongestRead) break;
            end = std::max(end, m_offset[p] + m_length[p]);
        }
        run.resize(static_cast<size_t>(end - first));
        if (!ReadAll(m_fd, run.data(), run.size(), first)) return false;
        for (size_t k = i; k < j; ++k) {
            const std::uint32_t p = places[byOffset[k]];
            std::memcpy(out->data() + at[byOffset[k]], run.data() + (m_offset[p] - first), m_length[p]);
        }
        i = j;
    }
    return true;
}

}  // namespace kotopen::query
