#pragma once

#include <cmath>
#include <cstdlib>
#include <vector>

#include <agg_basics.h>

#include "wyr/geometry/BoundedSource.h"

namespace wyr {

// Passes a clamped outline on, except its contours that lie wholly on the
// boundary of the box it was clamped to. Each of those is the clamp of a
// contour around the whole box (a dash of a pen wider than the image): it
// covers the box evenly, w times (its signed area over the box's), and adds
// nothing but full cells along the box's sides. Their windings are summed
// and given on at the end as the fewest box contours that cover the same:
// for the non-zero rule no more than the other contours' edges could wind
// against them, for even-odd the parity. A million such dashes then cost
// the rasterizer one rectangle instead of a million.
// A few elements in place, more on the heap: the common contour (a move_to
// and then a line off the boundary) costs no allocation.
template <class T, std::size_t N = 32>
class SmallBuffer {
public:
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    void clear() noexcept { size_ = 0, more_.clear(); }
    // May throw std::bad_alloc past N elements.
    void push_back(const T& v) {
        if (size_ < N)
            local_[size_] = v;
        else
            more_.push_back(v);
        ++size_;
    }
    const T& operator[](std::size_t i) const noexcept { return i < N ? local_[i] : more_[i - N]; }
    const T& front() const noexcept { return (*this)[0]; }
    const T& back() const noexcept { return (*this)[size_ - 1]; }

private:
    T local_[N];
    std::vector<T> more_;
    std::size_t size_ = 0;
};

template <class S>
class BoxContours {
public:
    // May throw std::bad_alloc while holding contours.
    BoxContours(S& source, const GuardBox& box, bool nonZero) noexcept
        : source_(&source), box_(box), nonZero_(nonZero) {}

    void rewind(unsigned pathId) {
        source_->rewind(pathId);
        held_.clear();
        queue_.clear();
        out_ = 0;
        holding_ = false;
        hasPen_ = false;
        ended_ = false;
        winding_ = 0;
        otherEdges_ = 0;
        boxes_ = 0;
        corner_ = 0;
    }

    unsigned vertex(double* x, double* y) {
        for (;;) {
            if (out_ < queue_.size()) {
                const Out& o = queue_[out_++];
                *x = o.x, *y = o.y;
                return o.cmd;
            }
            queue_.clear();
            out_ = 0;
            if (ended_) return boxVertex(x, y);
            const unsigned cmd = source_->vertex(x, y);
            if (agg::is_stop(cmd)) {
                endHeld();
                ended_ = true;
                startBoxes();
                continue;
            }
            if (agg::is_move_to(cmd)) {
                endHeld();
                hasPen_ = false;
                holding_ = true;
                held_.push_back(Point{*x, *y});
                continue;
            }
            if (agg::is_vertex(cmd)) {
                if (!holding_ && hasPen_) {
                    // A vertex without a move_to after a summed contour: the
                    // pen stands where that contour left it, so the new one
                    // starts there (the rasterizer must never get a line_to
                    // before a move_to: it would start from stale state).
                    hasPen_ = false;
                    holding_ = true;
                    held_.push_back(pen_);
                }
                if (holding_) {
                    const Point& last = held_.back();
                    if (sameSide(last.x, last.y, *x, *y)) {
                        held_.push_back(Point{*x, *y});
                        continue;
                    }
                    // Leaves the boundary: the contour is given on as it is.
                    giveHeld();
                    queue_.push_back(Out{*x, *y, cmd});
                    ++otherEdges_;
                    continue;
                }
                ++otherEdges_;
                return cmd;
            }
            // end_poly and the like end a held contour; dropped with it when
            // it is summed.
            if (holding_) {
                // A close leaves the pen at the contour's start, another end
                // where it was.
                const Point pen = agg::is_close(cmd) ? held_.front() : held_.back();
                if (endHeld()) {
                    pen_ = pen;
                    hasPen_ = true;
                    continue;
                }
            }
            if (!queue_.empty()) {
                queue_.push_back(Out{*x, *y, cmd});
                continue;
            }
            return cmd;
        }
    }

private:
    struct Point {
        double x, y;
    };
    struct Out {
        double x, y;
        unsigned cmd;
    };

    // Queues the held contour to be given on.
    void giveHeld() {
        holding_ = false;
        for (std::size_t i = 0; i < held_.size(); ++i)
            queue_.push_back(Out{held_[i].x, held_[i].y, i == 0 ? unsigned(agg::path_cmd_move_to)
                                                                : unsigned(agg::path_cmd_line_to)});
        otherEdges_ += double(held_.size());
        held_.clear();
    }

    bool onSide(double x, double y, int side) const noexcept {
        switch (side) {
            case 0: return x == box_.x1;
            case 1: return x == box_.x2;
            case 2: return y == box_.y1;
            default: return y == box_.y2;
        }
    }
    // Whether the segment runs along one side of the box.
    bool sameSide(double ax, double ay, double bx, double by) const noexcept {
        for (int side = 0; side < 4; ++side)
            if (onSide(ax, ay, side) && onSide(bx, by, side)) return true;
        return false;
    }

    // The held contour is complete: summed (true) when its closing side is on
    // the boundary too, else queued to be given on.
    bool endHeld() {
        if (!holding_) return false;
        const Point& first = held_.front();
        const Point& last = held_.back();
        if (!sameSide(last.x, last.y, first.x, first.y)) {
            giveHeld();
            return false;
        }
        holding_ = false;
        // Signed area, from the box's corner to keep the products small.
        double area = 0;
        for (std::size_t i = 0; i < held_.size(); ++i) {
            const Point& a = held_[i];
            const Point& b = held_[(i + 1) % held_.size()];
            area += (a.x - box_.x1) * (b.y - box_.y1) - (b.x - box_.x1) * (a.y - box_.y1);
        }
        const double boxArea = 2 * (box_.x2 - box_.x1) * (box_.y2 - box_.y1);
        winding_ += std::nearbyint(area / boxArea);
        held_.clear();
        return true;
    }

    void startBoxes() noexcept {
        const double n = std::fabs(winding_);
        if (nonZero_)
            boxes_ = n < otherEdges_ + 1 ? n : otherEdges_ + 1;
        else
            boxes_ = std::fmod(n, 2.0);
        corner_ = 0;
    }

    // The box contours, turning as the summed contours did.
    unsigned boxVertex(double* x, double* y) noexcept {
        if (!(boxes_ >= 1)) return agg::path_cmd_stop;
        if (corner_ == 4) {
            corner_ = 0;
            boxes_ -= 1;
            *x = *y = 0;
            return unsigned(agg::path_cmd_end_poly) | unsigned(agg::path_flags_close);
        }
        static constexpr int order[2][4] = {{0, 1, 2, 3}, {0, 3, 2, 1}};
        const int c = order[winding_ > 0 ? 0 : 1][corner_];
        *x = (c == 1 || c == 2) ? box_.x2 : box_.x1;
        *y = c >= 2 ? box_.y2 : box_.y1;
        return corner_++ == 0 ? unsigned(agg::path_cmd_move_to) : unsigned(agg::path_cmd_line_to);
    }

    S* source_;
    GuardBox box_;
    bool nonZero_;
    SmallBuffer<Point> held_;
    SmallBuffer<Out> queue_;
    std::size_t out_ = 0;
    bool holding_ = false, ended_ = false;
    Point pen_{0, 0};
    bool hasPen_ = false;
    double winding_ = 0, otherEdges_ = 0, boxes_ = 0;
    int corner_ = 0;
};

}  // namespace wyr
