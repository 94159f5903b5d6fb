#pragma once

// Bytes in memory pages of their own. Growing never copies a byte (the
// system moves the pages), room that is reserved but never written costs no
// memory, and the pages can be handed whole to an owner that frees them
// later (the script engine, for a buffer it wraps without a copy).

#include <cstddef>
#include <string_view>

namespace pontis {

class ByteBuffer {
public:
    // The pages of a released buffer: `length` bytes from `address`, to be
    // given back with unmap().
    struct Pages {
        void* address { nullptr };
        std::size_t length { 0 };
    };

    ByteBuffer() = default;
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ByteBuffer(ByteBuffer const&) = delete;
    ByteBuffer& operator=(ByteBuffer const&) = delete;
    ~ByteBuffer();

    char const* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::size_t capacity() const { return m_capacity; }
    std::string_view view() const { return { m_data, m_size }; }

    // Makes the capacity at least `capacity` bytes; false when the system
    // has no room (the buffer is then unchanged).
    bool reserve(std::size_t capacity);
    // The free room after the bytes in use, for a reader to write into.
    char* room() { return m_data + m_size; }
    std::size_t room_size() const { return m_capacity - m_size; }
    // Counts `count` bytes written into the room as in use.
    void commit(std::size_t count) { m_size += count; }
    // Forgets the bytes and keeps the pages, for the next ones.
    void clear() { m_size = 0; }
    bool append(std::string_view bytes);

    // Hands the pages over, leaving the buffer empty.
    Pages release();
    static void unmap(Pages pages);

private:
    char* m_data { nullptr };
    std::size_t m_size { 0 };
    std::size_t m_capacity { 0 };
};

}
