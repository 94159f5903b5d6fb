/*
 * Keeps bytes in an anonymous private mapping that grows by whole pages. Writers either append, or
 * reserve, fill the free room themselves and then commit the count. A buffer owns its mapping
 * alone: moving or releasing leaves the source empty, so the pages are unmapped once.
 */
#include "foundation/byte_buffer.h"

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace pontis {

namespace {

std::size_t page_size()
{
    static std::size_t const size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

std::size_t whole_pages(std::size_t bytes)
{
    std::size_t const page = page_size();
    // Rounds up: with pages of 4096 bytes, 5000 becomes 8192 and 4096 stays as it is.
    return (bytes + page - 1) / page * page;
}

}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_capacity(std::exchange(other.m_capacity, 0))
{ }

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept
{
    // Without this check, a move onto itself would unmap the very pages it is meant to keep.
    if (this != &other) {
        unmap(release());
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

ByteBuffer::~ByteBuffer()
{
    unmap(release());
}

bool ByteBuffer::reserve(std::size_t capacity)
{
    if (capacity <= m_capacity)
        return true;
    std::size_t const length = whole_pages(capacity);
    void* pages = m_data ? ::mremap(m_data, m_capacity, length, MREMAP_MAYMOVE)
                         : ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A failed mremap leaves the old mapping in place, so the members change only after this test.
    if (pages == MAP_FAILED)
        return false;
    m_data = static_cast<char*>(pages);
    m_capacity = length;
    return true;
}

bool ByteBuffer::append(std::string_view bytes)
{
    if (room_size() < bytes.size() && !reserve(m_size + bytes.size()))
        return false;
    // An empty view may carry a null pointer, which memcpy must not be given.
    if (!bytes.empty())
        std::memcpy(room(), bytes.data(), bytes.size());
    commit(bytes.size());
    return true;
}

ByteBuffer::Pages ByteBuffer::release()
{
    Pages pages { m_data, m_capacity };
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
    return pages;
}

void ByteBuffer::unmap(Pages pages)
{
    if (pages.address)
        ::munmap(pages.address, pages.length);
}

}
