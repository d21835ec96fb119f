#pragma once

namespace wyr {

// AGG's compositing operations, numbered as AGG's full operation list (which
// includes minus and contrast). Index of compOpTable.
enum CompOp : int {
    COMP_OP_CLEAR = 0,
    COMP_OP_SRC = 1,
    COMP_OP_DST = 2,
    COMP_OP_SRC_OVER = 3,
    COMP_OP_DST_OVER = 4,
    COMP_OP_SRC_IN = 5,
    COMP_OP_DST_IN = 6,
    COMP_OP_SRC_OUT = 7,
    COMP_OP_DST_OUT = 8,
    COMP_OP_SRC_ATOP = 9,
    COMP_OP_DST_ATOP = 10,
    COMP_OP_XOR = 11,
    COMP_OP_PLUS = 12,
    COMP_OP_MINUS = 13,
    COMP_OP_MULTIPLY = 14,
    COMP_OP_SCREEN = 15,
    COMP_OP_OVERLAY = 16,
    COMP_OP_DARKEN = 17,
    COMP_OP_LIGHTEN = 18,
    COMP_OP_COLOR_DODGE = 19,
    COMP_OP_COLOR_BURN = 20,
    COMP_OP_HARD_LIGHT = 21,
    COMP_OP_SOFT_LIGHT = 22,
    COMP_OP_DIFFERENCE = 23,
    COMP_OP_EXCLUSION = 24,
    COMP_OP_CONTRAST = 25,
    COMP_OP_COUNT = 26
};

inline bool isCompOp(int op) noexcept { return op >= 0 && op < COMP_OP_COUNT; }

// Java's alpha-composite rule numbers (1 clear ... 12 xor, then AGG's blend
// modes 13 plus ... 26 contrast) to the operation. Rule 9 (dst) is AGG's
// operation 2, which shifts rules 2-8. Anything outside 1..26 draws src-over.
constexpr CompOp compOpForRule(int rule) noexcept {
    constexpr CompOp byRule[27] = {
        COMP_OP_SRC_OVER,  // unused: rule 0 is out of range
        COMP_OP_CLEAR,       COMP_OP_SRC,        COMP_OP_SRC_OVER,   COMP_OP_DST_OVER,  COMP_OP_SRC_IN,
        COMP_OP_DST_IN,      COMP_OP_SRC_OUT,    COMP_OP_DST_OUT,    COMP_OP_DST,       COMP_OP_SRC_ATOP,
        COMP_OP_DST_ATOP,    COMP_OP_XOR,        COMP_OP_PLUS,       COMP_OP_MINUS,     COMP_OP_MULTIPLY,
        COMP_OP_SCREEN,      COMP_OP_OVERLAY,    COMP_OP_DARKEN,     COMP_OP_LIGHTEN,   COMP_OP_COLOR_DODGE,
        COMP_OP_COLOR_BURN,  COMP_OP_HARD_LIGHT, COMP_OP_SOFT_LIGHT, COMP_OP_DIFFERENCE, COMP_OP_EXCLUSION,
        COMP_OP_CONTRAST};
    return (rule >= 1 && rule <= 26) ? byRule[rule] : COMP_OP_SRC_OVER;
}

}  // namespace wyr
