/*
 * Hands output from a writer to a reader as a queue of buffers. The writer repeats room() and
 * commit() on m_current, which it touches without the lock; a full buffer moves to m_ready, where
 * take() finds it, and give_back() returns it through m_spare. The mutex guards the queue, the
 * spares, the flags and the listener. close() publishes the last partial buffer and ends the
 * cycle.
 */
#include "foundation/output_chunks.h"

#include <utility>

namespace pontis {

namespace {

// Chunks kept for reuse: enough for a reader one chunk behind the writer.
constexpr std::size_t spare_chunks = 2;

}

std::span<char> OutputChunks::room()
{
    // No room means there is no current buffer, since commit() gives a full one away at once. A
    // spare is tried first, then new memory, which is reserved outside the lock so the reader need
    // not wait for it.
    if (m_current.room_size() == 0) {
        {
            std::lock_guard lock(m_mutex);
            // After one failed reservation every later call that needs a new buffer gives an empty
            // span too, so no bytes can follow a gap.
            if (!m_whole)
                return {};
            if (!m_spare.empty()) {
                m_current = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        if (m_current.capacity() == 0 && !m_current.reserve(chunk_size)) {
            std::lock_guard lock(m_mutex);
            m_whole = false;
            return {};
        }
    }
    return { m_current.room(), m_current.room_size() };
}

void OutputChunks::commit(std::size_t count)
{
    m_current.commit(count);
    // A partly filled chunk stays with the writer, unseen by the reader until it fills or close()
    // comes.
    if (m_current.room_size() != 0)
        return;
    std::function<void()> listener;
    {
        std::lock_guard lock(m_mutex);
        m_ready.push_back(std::move(m_current));
        // Copied under the lock and called after it is released: a listener that calls take()
        // would otherwise lock the same mutex twice.
        listener = m_listener;
    }
    m_current = ByteBuffer();
    if (listener)
        listener();
}

void OutputChunks::close()
{
    std::function<void()> listener;
    // The writer is done: the spare chunks go back to the system now,
    // before the reader makes the whole text.
    std::vector<ByteBuffer> spare;
    {
        std::lock_guard lock(m_mutex);
        // A second close does nothing and does not call the listener again.
        if (m_closed)
            return;
        if (!m_current.empty())
            m_ready.push_back(std::move(m_current));
        m_closed = true;
        spare.swap(m_spare);
        listener = m_listener;
    }
    spare.clear();
    m_current = ByteBuffer();
    if (listener)
        listener();
}

void OutputChunks::close_with(ByteBuffer&& bytes)
{
    {
        std::lock_guard lock(m_mutex);
        if (!bytes.empty())
            m_ready.push_back(std::move(bytes));
    }
    // Called with the lock released, because close() takes it itself.
    close();
}

void OutputChunks::set_listener(std::function<void()> listener)
{
    std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
}

// An empty result means only that nothing is ready now; is_drained() tells whether more can come.
std::optional<ByteBuffer> OutputChunks::take()
{
    std::lock_guard lock(m_mutex);
    if (m_ready.empty())
        return std::nullopt;
    ByteBuffer chunk = std::move(m_ready.front());
    m_ready.pop_front();
    return chunk;
}

void OutputChunks::give_back(ByteBuffer&& chunk)
{
    // Only buffers of the standard size are reused, so one of another size from close_with() is
    // not kept.
    if (chunk.capacity() != chunk_size)
        return;
    chunk.clear();
    std::lock_guard lock(m_mutex);
    if (!m_closed && m_spare.size() < spare_chunks)
        m_spare.push_back(std::move(chunk));
}

bool OutputChunks::has_ready() const
{
    std::lock_guard lock(m_mutex);
    return !m_ready.empty();
}

bool OutputChunks::is_drained() const
{
    std::lock_guard lock(m_mutex);
    return m_closed && m_ready.empty();
}

bool OutputChunks::is_closed() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}

bool OutputChunks::is_whole() const
{
    std::lock_guard lock(m_mutex);
    return m_whole;
}

ByteBuffer OutputChunks::take_all()
{
    std::deque<ByteBuffer> ready;
    {
        std::lock_guard lock(m_mutex);
        ready.swap(m_ready);
        m_spare.clear();
    }
    // A single chunk is handed over without a copy. Several are joined in a buffer reserved once
    // for their total size.
    if (ready.size() == 1)
        return std::move(ready.front());
    std::size_t total = 0;
    for (auto const& chunk : ready)
        total += chunk.size();
    ByteBuffer all;
    if (total && !all.reserve(total))
        return all;
    for (auto& chunk : ready) {
        all.append(chunk.view());
        // Dropped as soon as it is copied, so the chunks do not all stay in memory until the join
        // ends.
        chunk = ByteBuffer();
    }
    return all;
}

}
