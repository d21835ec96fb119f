#pragma once

#include <agg_basics.h>
#include <agg_trans_affine.h>

#include "wyr/state/Hints.h"
#include "wyr/state/TransformType.h"

namespace wyr {

// Maps a source through an affine matrix, then adds a device-space offset.
// Identity and pure translations skip the matrix. S is a concrete source type
// (a VertexSource, an AGG source, a path_storage, a conv_curve ...) so the
// calls per vertex are direct where the type is known.
template <class S>
class TransformedSource {
public:
    // matrix: sx, shy, shx, sy, tx, ty, or null for none.
    TransformedSource(S& source, const double* matrix, double dx, double dy) noexcept : source_(&source) {
        init(matrix ? agg::trans_affine(matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5])
                    : agg::trans_affine(),
             matrix != nullptr, dx, dy);
    }
    TransformedSource(S& source, const agg::trans_affine* matrix, double dx, double dy) noexcept : source_(&source) {
        init(matrix ? *matrix : agg::trans_affine(), matrix != nullptr, dx, dy);
    }

    void rewind(unsigned pathId) { source_->rewind(pathId); }
    unsigned vertex(double* x, double* y) {
        const unsigned cmd = source_->vertex(x, y);
        if (!agg::is_vertex(cmd) || type_ == TX_IDENTITY) return cmd;
        if (type_ == TX_TRANSLATE) {
            *x += m_[4];
            *y += m_[5];
        } else {
            const double ox = *x;
            *x = m_[0] * ox + m_[2] * *y + m_[4];
            *y = m_[1] * ox + m_[3] * *y + m_[5];
        }
        return cmd;
    }
    bool hasCurves() const noexcept { return false; }

    unsigned type() const noexcept { return type_; }
    const double* matrix() const noexcept { return m_; }

private:
    void init(agg::trans_affine m, bool given, double dx, double dy) noexcept {
        const bool offset = dx != 0 || dy != 0;
        if (given && !nearIdentity(m)) {
            if (offset) m.multiply(agg::trans_affine_translation(dx, dy));
            m_[0] = m.sx, m_[1] = m.shy, m_[2] = m.shx, m_[3] = m.sy, m_[4] = m.tx, m_[5] = m.ty;
            type_ = classifyTransform(m_);
            return;
        }
        m_[4] = dx;
        m_[5] = dy;
        if (offset) type_ = TX_TRANSLATE;
    }

    // Within 1e-14 of the identity, entry by entry. Debian's
    // trans_affine::is_identity compares relatively, which makes a tiny
    // positive shear "not the identity" but a tiny negative one the identity.
    // A NaN entry is never near.
    static bool nearIdentity(const agg::trans_affine& m) noexcept {
        constexpr double e = 1e-14;
        auto near = [](double v, double target) { return v - target <= e && target - v <= e; };
        return near(m.sx, 1) && near(m.shy, 0) && near(m.shx, 0) && near(m.sy, 1) && near(m.tx, 0) && near(m.ty, 0);
    }

    S* source_;
    unsigned type_ = TX_IDENTITY;
    double m_[6] = {1, 0, 0, 1, 0, 0};
};

}  // namespace wyr
