// A list that owns its items, read like a list of plain pointers: push_back adopts an
// item, pop_back, erase and clear free them, and indexing or walking it yields T*. Code
// that only looks at items keeps its pointer idiom; no item is ever freed by hand.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

template <class T>
class TOwningList {
    using TSlots = std::vector<std::unique_ptr<T>>;

public:
    // Walks the items as T*.
    template <class TSlot>
    class TIterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T *;
        using difference_type = std::ptrdiff_t;
        using pointer = T *const *;
        using reference = T *;

        TIterator() = default;
        explicit TIterator(TSlot slot) : FSlot(slot) {}
        T *operator*() const { return FSlot->get(); }
        T *operator[](difference_type n) const { return FSlot[n].get(); }
        TIterator &operator++() { ++FSlot; return *this; }
        TIterator operator++(int) { return TIterator(FSlot++); }
        TIterator &operator--() { --FSlot; return *this; }
        TIterator operator--(int) { return TIterator(FSlot--); }
        TIterator &operator+=(difference_type n) { FSlot += n; return *this; }
        TIterator &operator-=(difference_type n) { FSlot -= n; return *this; }
        friend TIterator operator+(TIterator it, difference_type n) { return it += n; }
        friend TIterator operator+(difference_type n, TIterator it) { return it += n; }
        friend TIterator operator-(TIterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const TIterator &a, const TIterator &b) { return a.FSlot - b.FSlot; }
        friend auto operator<=>(const TIterator &, const TIterator &) = default;
        TSlot Slot() const { return FSlot; }

    private:
        TSlot FSlot{};
    };
    using iterator = TIterator<typename TSlots::iterator>;
    using const_iterator = TIterator<typename TSlots::const_iterator>;
    using reverse_iterator = std::reverse_iterator<iterator>;

    TOwningList() = default;
    TOwningList(const TOwningList &) = delete;
    TOwningList &operator=(const TOwningList &) = delete;

    void push_back(T *item) { FItems.emplace_back(item); }
    void push_back(std::unique_ptr<T> item) { FItems.push_back(std::move(item)); }
    void pop_back() { FItems.pop_back(); }
    iterator erase(iterator at) { return iterator(FItems.erase(at.Slot())); }
    void clear() { FItems.clear(); }

    T *operator[](std::size_t index) const { return FItems[index].get(); }
    T *at(std::size_t index) const { return FItems.at(index).get(); }
    T *front() const { return FItems.front().get(); }
    T *back() const { return FItems.back().get(); }
    std::size_t size() const { return FItems.size(); }
    bool empty() const { return FItems.empty(); }

    iterator begin() { return iterator(FItems.begin()); }
    iterator end() { return iterator(FItems.end()); }
    const_iterator begin() const { return const_iterator(FItems.begin()); }
    const_iterator end() const { return const_iterator(FItems.end()); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }

private:
    TSlots FItems;
};
