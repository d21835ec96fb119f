package com.brenk.wyr;

/**
 * Segment codes of the {@code types} array of {@code WYR.drawPath} and
 * {@code WYR.setClip}, and the {@code flags} of {@code drawPath}. Each segment
 * takes the number of doubles from {@code coords} that its comment gives, in
 * user-space x, y pairs. An unknown code ends the path there (closed); the
 * segments before it are drawn.
 */
public final class PathSegments {
    private PathSegments() {}

    /** Starts a new figure: 2 doubles (x, y). */
    public static final byte MOVE_TO = 0;
    /** A line: 2 doubles (x, y). */
    public static final byte LINE_TO = 1;
    /** A quadratic curve: 4 doubles (control x, y; end x, y). */
    public static final byte QUAD_TO = 2;
    /** A cubic curve: 6 doubles (two control points, then the end point). */
    public static final byte CUBIC_TO = 3;
    /** Closes the figure: no doubles. */
    public static final byte CLOSE = 4;

    /** drawPath flag: fill the path. */
    public static final int FILL = 1;
    /** drawPath flag: stroke the path with the current pen (the fill rule then becomes non-zero). */
    public static final int STROKE = 2;
    /** drawPath flag: the path has curve segments, which are flattened. */
    public static final int CURVES = 0x20;
    /** drawPath flag: the path has no curve segments (a faster path through the pipeline). */
    public static final int NO_CURVES = 0x40;

    /**
     * The flags for a path: fill and/or stroke, with {@link #CURVES} or
     * {@link #NO_CURVES} as its segment codes say.
     *
     * @param fill whether to fill
     * @param stroke whether to stroke
     * @param types the segment codes
     * @param count how many of them are used
     * @return the flags word for {@code drawPath}
     */
    public static int flags(boolean fill, boolean stroke, byte[] types, int count) {
        boolean curves = false;
        for (int i = 0; i < Math.min(count, types.length); i++) {
            if (types[i] == QUAD_TO || types[i] == CUBIC_TO) curves = true;
        }
        return (fill ? FILL : 0) | (stroke ? STROKE : 0) | (curves ? CURVES : NO_CURVES);
    }
}
