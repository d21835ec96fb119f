/*
 * Sorts an affine matrix into identity, translation, rigid or general from its entries and
 * determinant; the AGG overload only lays out its fields in array order first.
 */
#include "wyr/geometry/TransformType.h"

#include "wyr/geometry/Hints.h"

namespace wyr {

unsigned classifyTransform(const double m[6]) noexcept {
    const double sx = m[0], shy = m[1], shx = m[2], sy = m[3], tx = m[4], ty = m[5];
    const bool noTranslation = tx == 0 && ty == 0;
    if (shx == 0 && shy == 0 && sx == 1 && sy == 1) return noTranslation ? TX_IDENTITY : TX_TRANSLATE;
    const double d = sx * sy - shx * shy;
    if (d == 0) return TX_GENERAL;
    bool rigid = false;
    // A rotation times a uniform scale, whose square is d: a quarter turn gives 1, doubling gives
    // 4 and stays general.
    if (sx == sy && shx == -shy) {
        rigid = d >= 0.9999999 && d <= 1;
    } else if (sx == -sy && shx == shy) {
        // Reflections have a negative determinant: flipping y alone gives -1.
        rigid = d >= -1 && d <= -0.9999999;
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
