/*
 * Owns one POSIX file descriptor and closes it on destruction; it can be moved but not copied, and
 * -1 means it holds none.
 */
#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "results/Descriptor_win.h"
#else
#include <unistd.h>

// An open file descriptor, closed when it goes.
class Descriptor
{
  public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(Descriptor &&other) noexcept
        : m_fd(other.release())
    {
    }
    // The descriptor held before is closed before the other's is taken.
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        if (this != &other) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = other.release();
        }
        return *this;
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    // Closes now, so that a failure to close is seen.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }
    // Ownership passes to the caller, who must close what is returned.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

  private:
    int m_fd;
};
#endif
