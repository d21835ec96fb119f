package com.brenk.wyr;

/**
 * Shapes and cycle methods of {@code WYR.setGradient}. A shape outside 1 to 6
 * is drawn {@link #LINEAR}; a cycle outside 0 to 2 is {@link #PAD}; a
 * {@link #CONIC} gradient always pads.
 */
public final class Gradients {
    private Gradients() {}

    /** Shape: circles around the centre (x1, y1) of radius |(x2, y2) - (x1, y1)|, optionally seen from a focus point. */
    public static final int RADIAL = 1;
    /** Shape: bands across the line from (x1, y1) to (x2, y2). */
    public static final int LINEAR = 2;
    /** Shape: diamonds around the centre. */
    public static final int DIAMOND = 3;
    /** Shape: the angle around the centre (always padded). */
    public static final int CONIC = 4;
    /** Shape: the product of the x and y distances from the centre. */
    public static final int XY = 5;
    /** Shape: the square root of that product. */
    public static final int SQRT_XY = 6;

    /** Cycle: the end colours continue beyond the ends. */
    public static final int PAD = 0;
    /** Cycle: the colours repeat. */
    public static final int REPEAT = 1;
    /** Cycle: the colours repeat, every second time backwards. */
    public static final int REFLECT = 2;
}
