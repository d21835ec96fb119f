package com.brenk.wyr;

/** Compositing rule numbers of setComposite (and the array compositing), as the tests pass them (the public names are in {@link Rules}). */
final class Rule {
    private Rule() {}

    static final int CLEAR = Rules.CLEAR;
    static final int SRC = Rules.SRC;
    static final int SRC_OVER = Rules.SRC_OVER;
    static final int DST_OVER = Rules.DST_OVER;
    static final int SRC_IN = Rules.SRC_IN;
    static final int DST_IN = Rules.DST_IN;
    static final int SRC_OUT = Rules.SRC_OUT;
    static final int DST_OUT = Rules.DST_OUT;
    static final int DST = Rules.DST;
    static final int SRC_ATOP = Rules.SRC_ATOP;
    static final int DST_ATOP = Rules.DST_ATOP;
    static final int XOR = Rules.XOR;
    static final int PLUS = Rules.PLUS;
    static final int MINUS = Rules.MINUS;
    static final int MULTIPLY = Rules.MULTIPLY;
    static final int SCREEN = Rules.SCREEN;
    static final int OVERLAY = Rules.OVERLAY;
    static final int DARKEN = Rules.DARKEN;
    static final int LIGHTEN = Rules.LIGHTEN;
    static final int COLOR_DODGE = Rules.COLOR_DODGE;
    static final int COLOR_BURN = Rules.COLOR_BURN;
    static final int HARD_LIGHT = Rules.HARD_LIGHT;
    static final int SOFT_LIGHT = Rules.SOFT_LIGHT;
    static final int DIFFERENCE = Rules.DIFFERENCE;
    static final int EXCLUSION = Rules.EXCLUSION;
    static final int CONTRAST = Rules.CONTRAST;
}
