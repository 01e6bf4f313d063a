// Small value types shared by the controls and the canvas: points, rectangles with
// exclusive right and bottom edges (as the Windows toolkit counts them), and sets of
// enumerators.
#pragma once

#include <QPoint>
#include <QRect>
#include <initializer_list>

namespace vcl {

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint &, const TPoint &) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(const TPoint &p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
    TPoint TopLeft() const { return {Left, Top}; }
    TPoint BottomRight() const { return {Right, Bottom}; }
    QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }
    static TRect FromQRect(const QRect &r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    friend bool operator==(const TRect &, const TRect &) = default;
};

inline TPoint Point(int x, int y) { return {x, y}; }
inline TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
inline TRect Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// A set of enumerators of one enumeration (at most 32 of them), like the toolkit's sets.
template <class E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items)
    {
        for (E e : items)
            FBits |= Bit(e);
    }
    constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
    constexpr TSet &Include(E e) { FBits |= Bit(e); return *this; }
    constexpr TSet &Exclude(E e) { FBits &= ~Bit(e); return *this; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr unsigned Bits() const { return FBits; }
    constexpr TSet operator+(TSet o) const { TSet r; r.FBits = FBits | o.FBits; return r; }
    constexpr TSet operator-(TSet o) const { TSet r; r.FBits = FBits & ~o.FBits; return r; }
    constexpr TSet operator*(TSet o) const { TSet r; r.FBits = FBits & o.FBits; return r; }
    friend constexpr bool operator==(TSet, TSet) = default;

private:
    static constexpr unsigned Bit(E e) { return 1u << static_cast<unsigned>(e); }
    unsigned FBits = 0;
};

} // namespace vcl
