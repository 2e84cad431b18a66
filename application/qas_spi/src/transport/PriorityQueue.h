// A list kept sorted by the elements' order; elements of equal standing keep
// their arrival order.
//
// Inserting is constant time however long the list: beside the list, an
// index holds for every standing present the position of its last element,
// so a new element goes in after the last one of the highest standing that
// does not go after it (or at the front when there is none). The standings
// are few (the send queue knows three priorities), so the index stays small.
//
// The element at the top may be changed in place (the send thread marks the
// frame it works on) so that it now goes before everything; the index keeps
// its standing from when it came in, and an insert that the index places
// before it steps over it.
#pragma once

#include <stddef.h>

#include <iterator>
#include <list>
#include <map>

namespace spi {

template <typename T>
class PriorityQueue {
public:
    void push(const T& value)
    {
        auto after = _lastOf.upper_bound(value);
        auto pos = after == _lastOf.begin() ? _items.begin() : std::next(std::prev(after)->second);
        while (pos != _items.end() && !(value < *pos)) {
            ++pos;
        }
        const auto added = _items.insert(pos, value);
        _lastOf.insert_or_assign(value, added);
    }
    T& getTop() { return _items.front(); }
    const T& getTop() const { return _items.front(); }
    void popTop()
    {
        if (_items.empty()) {
            return;
        }
        forgetTop();
        _items.pop_front();
    }
    template <typename Predicate>
    void removeIf(Predicate predicate)
    {
        _items.remove_if(predicate);
        reindex();
    }
    void clear()
    {
        _items.clear();
        _lastOf.clear();
    }
    bool isEmpty() const { return _items.empty(); }
    size_t getSize() const { return _items.size(); }

    typename std::list<T>::const_iterator begin() const { return _items.begin(); }
    typename std::list<T>::const_iterator end() const { return _items.end(); }

private:
    using Position = typename std::list<T>::iterator;

    // The element at the top leaves the list: when it was its standing's
    // last, the standing has no element left (all others come after it).
    void forgetTop()
    {
        for (auto it = _lastOf.begin(); it != _lastOf.end(); ++it) {
            if (it->second == _items.begin()) {
                _lastOf.erase(it);
                return;
            }
        }
    }

    void reindex()
    {
        _lastOf.clear();
        for (auto it = _items.begin(); it != _items.end(); ++it) {
            _lastOf.insert_or_assign(*it, it);
        }
    }

    std::list<T> _items;
    std::map<T, Position> _lastOf;
};

}  // namespace spi
