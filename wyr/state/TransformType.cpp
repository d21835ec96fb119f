#include "wyr/state/TransformType.h"

#include <limits>

#include "wyr/state/Hints.h"

namespace wyr {

namespace {
// An exact rotation's computed determinant cos² + sin² can round a few ulps
// above 1 (8 degrees gives 1 + 2^-52): that is still a rotation.
constexpr double kRigidMax = 1 + 4 * std::numeric_limits<double>::epsilon();
constexpr double kRigidMin = 0.9999999;
}  // namespace

unsigned classifyTransform(const double m[6]) noexcept {
    const double sx = m[0], shy = m[1], shx = m[2], sy = m[3], tx = m[4], ty = m[5];
    const bool noTranslation = tx == 0 && ty == 0;
    if (shx == 0 && shy == 0 && sx == 1 && sy == 1) return noTranslation ? TX_IDENTITY : TX_TRANSLATE;
    const double d = sx * sy - shx * shy;
    if (d == 0) return TX_GENERAL;
    bool rigid = false;
    if (sx == sy && shx == -shy) {
        rigid = d >= kRigidMin && d <= kRigidMax;
    } else if (sx == -sy && shx == shy) {
        rigid = d >= -kRigidMax && d <= -kRigidMin;
    }
    // A NaN determinant fails every comparison above and stays general.
    if (!rigid) return TX_GENERAL;
    return noTranslation ? TX_RIGID : TX_RIGID_TRANSLATE;
}

unsigned classifyTransform(const agg::trans_affine& m) noexcept {
    const double v[6] = {m.sx, m.shy, m.shx, m.sy, m.tx, m.ty};
    return classifyTransform(v);
}

}  // namespace wyr
