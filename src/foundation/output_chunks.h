#pragma once

// Output that one thread writes as it comes and another takes while it is
// still coming, in chunks of a fixed size. A chunk the reader is done with
// goes back to the writer, whose next bytes land in memory already in use
// instead of fresh pages (each fresh page is a fault the kernel fills with
// zeros first, which costs more than the copy itself).

#include "foundation/byte_buffer.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace pontis {

class OutputChunks {
public:
    static constexpr std::size_t chunk_size = std::size_t(8) << 20;

    OutputChunks() = default;
    OutputChunks(OutputChunks const&) = delete;
    OutputChunks& operator=(OutputChunks const&) = delete;

    // The writer's side, on one thread at a time. Where the next bytes go
    // (empty when the system has no memory), then how many were written.
    std::span<char> room();
    void commit(std::size_t count);
    // No more bytes come; what the current chunk holds becomes ready.
    void close();
    // Bytes of a whole output at once: one ready chunk, then the close.
    void close_with(ByteBuffer&& bytes);

    // Called on the writer's thread, outside the lock, each time a chunk
    // is ready and at the close. Set it before the writer starts.
    void set_listener(std::function<void()> listener);

    // The reader's side, on any thread: the next ready chunk in order.
    std::optional<ByteBuffer> take();
    // A taken chunk the reader is done with: the writer may reuse it.
    void give_back(ByteBuffer&& chunk);
    // A chunk is ready to be taken.
    bool has_ready() const;
    // Closed, and every chunk taken.
    bool is_drained() const;
    bool is_closed() const;
    // False once the writer found no memory: the output is not whole.
    bool is_whole() const;
    // After the close: everything not yet taken, in one buffer.
    ByteBuffer take_all();

private:
    // Writer only.
    ByteBuffer m_current;

    mutable std::mutex m_mutex;
    std::deque<ByteBuffer> m_ready;
    std::vector<ByteBuffer> m_spare;
    std::function<void()> m_listener;
    bool m_closed { false };
    bool m_whole { true };
};

}
