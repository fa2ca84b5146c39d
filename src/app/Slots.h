#pragma once

#include "app/AppError.h"

#include <algorithm>
#include <vector>

// An array indexed 1 to its size (N until resized); any other index is a
// failure of the caller.
template <typename T, int N>
class Slots
{
public:
    Slots() : m_items(N) {}
    T &operator()(int index)
    {
        check(index);
        return m_items[index - 1];
    }
    const T &operator()(int index) const
    {
        check(index);
        return m_items[index - 1];
    }
    void fill(const T &value) { std::fill(m_items.begin(), m_items.end(), value); }
    // Every slot emptied, as many as asked.
    void resize(int size) { m_items.assign(size_t(size), T{}); }
    int size() const { return int(m_items.size()); }

private:
    void check(int index) const
    {
        if (index < 1 || index > size())
            throw Errors::subscriptOutOfRange();
    }
    std::vector<T> m_items;
};

// An object reference: using it while it refers to nothing is a failure.
template <typename T>
class ObjRef
{
public:
    ObjRef() = default;
    ObjRef(T *object) : m_object(object) {}
    T *operator->() const { return &get(); }
    T &operator*() const { return get(); }
    T &get() const
    {
        if (!m_object)
            throw Errors::objectNotSet();
        return *m_object;
    }
    T *pointer() const { return m_object; }
    bool isNothing() const { return m_object == nullptr; }
    void clear() { m_object = nullptr; }
    friend bool operator==(const ObjRef &a, const ObjRef &b) { return a.m_object == b.m_object; }
    friend bool operator!=(const ObjRef &a, const ObjRef &b) { return a.m_object != b.m_object; }

private:
    T *m_object = nullptr;
};
