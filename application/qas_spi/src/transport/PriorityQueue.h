// A list kept sorted by the elements' order; elements of equal standing keep
// their arrival order.
#pragma once

#include <stddef.h>

#include <algorithm>
#include <list>

namespace spi {

template <typename T>
class PriorityQueue {
public:
    void push(const T& value)
    {
        // After every element that does not go after the new one.
        auto pos = std::upper_bound(_items.begin(), _items.end(), value);
        _items.insert(pos, value);
    }
    T& getTop() { return _items.front(); }
    const T& getTop() const { return _items.front(); }
    void popTop()
    {
        if (!_items.empty()) {
            _items.pop_front();
        }
    }
    template <typename Predicate>
    void removeIf(Predicate predicate)
    {
        _items.remove_if(predicate);
    }
    void clear() { _items.clear(); }
    bool isEmpty() const { return _items.empty(); }
    size_t getSize() const { return _items.size(); }

    typename std::list<T>::const_iterator begin() const { return _items.begin(); }
    typename std::list<T>::const_iterator end() const { return _items.end(); }

private:
    std::list<T> _items;
};

}  // namespace spi
