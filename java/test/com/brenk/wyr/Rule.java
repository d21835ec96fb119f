package com.brenk.wyr;

/** Compositing rule numbers of setComposite (and the array compositing), as the tests pass them. */
final class Rule {
    private Rule() {}

    static final int CLEAR = 1;
    static final int SRC = 2;
    static final int SRC_OVER = 3;
    static final int DST_OVER = 4;
    static final int SRC_IN = 5;
    static final int DST_IN = 6;
    static final int SRC_OUT = 7;
    static final int DST_OUT = 8;
    static final int DST = 9;
    static final int SRC_ATOP = 10;
    static final int DST_ATOP = 11;
    static final int XOR = 12;
    static final int PLUS = 13;
    static final int MINUS = 14;
    static final int MULTIPLY = 15;
    static final int SCREEN = 16;
    static final int OVERLAY = 17;
    static final int DARKEN = 18;
    static final int LIGHTEN = 19;
    static final int COLOR_DODGE = 20;
    static final int COLOR_BURN = 21;
    static final int HARD_LIGHT = 22;
    static final int SOFT_LIGHT = 23;
    static final int DIFFERENCE = 24;
    static final int EXCLUSION = 25;
    static final int CONTRAST = 26;
}
