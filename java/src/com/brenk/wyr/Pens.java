package com.brenk.wyr;

/**
 * Caps and joins of {@code WYR.setStroke}. An unknown cap is {@link #CAP_SQUARE},
 * an unknown join {@link #JOIN_MITER}. The default pen of a new graphics
 * context is 1 unit wide with square caps, miter joins, miter limit 10 and no
 * dashes.
 */
public final class Pens {
    private Pens() {}

    /** Cap: the line ends at its end point. */
    public static final int CAP_BUTT = 0;
    /** Cap: a half circle beyond the end point. */
    public static final int CAP_ROUND = 1;
    /** Cap: a half square beyond the end point. */
    public static final int CAP_SQUARE = 2;

    /** Join: sharp corners, cut to a bevel beyond the miter limit. */
    public static final int JOIN_MITER = 0;
    /** Join: round corners. */
    public static final int JOIN_ROUND = 1;
    /** Join: corners cut straight. */
    public static final int JOIN_BEVEL = 2;
}
