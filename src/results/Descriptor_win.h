/*
 * Owns one Windows handle and closes it on destruction, movable but not copyable. Both
 * INVALID_HANDLE_VALUE and null count as no handle, so handles from calls that return either on
 * failure fit here.
 */
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// An open file handle, closed when it goes.
class Descriptor
{
  public:
    explicit Descriptor(HANDLE handle = INVALID_HANDLE_VALUE)
        : m_handle(handle)
    {
    }
    ~Descriptor()
    {
        if (valid())
            ::CloseHandle(m_handle);
    }
    Descriptor(Descriptor &&other) noexcept
        : m_handle(other.release())
    {
    }
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        if (this != &other) {
            // The handle held before is closed before the other's is taken.
            if (valid())
                ::CloseHandle(m_handle);
            m_handle = other.release();
        }
        return *this;
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    // Closes now, so that a failure to close is seen.
    bool close()
    {
        // The handle counts as gone even where CloseHandle fails.
        const bool closed = ::CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }
    // Ownership passes to the caller, who must close what is returned.
    HANDLE release()
    {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle;
    }

  private:
    HANDLE m_handle;
};
