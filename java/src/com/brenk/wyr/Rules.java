package com.brenk.wyr;

/**
 * Compositing rules of {@code WYR.setComposite} and of the rule overload of
 * {@code WYR.compose}. 1 to 12 are the Porter-Duff rules, numbered as Java 2D's
 * {@code AlphaComposite} numbers them; 13 to 26 are blend modes. Any other
 * number selects {@link #SRC_OVER}. The rule overload of {@code compose}
 * changes pixels only for {@link #SRC_OVER}, {@link #SRC_IN}, {@link #SRC_OUT},
 * {@link #SRC_ATOP}, {@link #XOR}, {@link #MULTIPLY}, {@link #SCREEN},
 * {@link #DARKEN} and {@link #LIGHTEN} (and numbers outside 1 to 26).
 */
public final class Rules {
    private Rules() {}

    /** Clears the destination. */
    public static final int CLEAR = 1;
    /** The source replaces the destination. */
    public static final int SRC = 2;
    /** The source over the destination: ordinary painting, the default. */
    public static final int SRC_OVER = 3;
    /** The destination over the source. */
    public static final int DST_OVER = 4;
    /** The source where the destination is. */
    public static final int SRC_IN = 5;
    /** The destination where the source is. */
    public static final int DST_IN = 6;
    /** The source where the destination is not. */
    public static final int SRC_OUT = 7;
    /** The destination where the source is not. */
    public static final int DST_OUT = 8;
    /** The destination, unchanged. */
    public static final int DST = 9;
    /** The source over the destination, only where the destination is. */
    public static final int SRC_ATOP = 10;
    /** The destination over the source, only where the source is. */
    public static final int DST_ATOP = 11;
    /** Source and destination where the other is not. */
    public static final int XOR = 12;
    /** Sum, clamped. */
    public static final int PLUS = 13;
    /** Destination minus source, clamped. */
    public static final int MINUS = 14;
    /** Multiply blend mode. */
    public static final int MULTIPLY = 15;
    /** Screen blend mode. */
    public static final int SCREEN = 16;
    /** Overlay blend mode. */
    public static final int OVERLAY = 17;
    /** Darken blend mode. */
    public static final int DARKEN = 18;
    /** Lighten blend mode. */
    public static final int LIGHTEN = 19;
    /** Colour dodge blend mode. */
    public static final int COLOR_DODGE = 20;
    /** Colour burn blend mode. */
    public static final int COLOR_BURN = 21;
    /** Hard light blend mode. */
    public static final int HARD_LIGHT = 22;
    /** Soft light blend mode. */
    public static final int SOFT_LIGHT = 23;
    /** Difference blend mode. */
    public static final int DIFFERENCE = 24;
    /** Exclusion blend mode. */
    public static final int EXCLUSION = 25;
    /** Contrast blend mode. */
    public static final int CONTRAST = 26;
}
