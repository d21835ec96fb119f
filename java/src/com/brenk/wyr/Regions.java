package com.brenk.wyr;

/**
 * The six-int region arrays of the image operations ({@code coerceData},
 * {@code copyData}, {@code setData}, {@code colorMatrix}, {@code applyLut},
 * {@code transColor}, {@code filterAlpha}, {@code gaussianBlur},
 * {@code compose}): x, y, width, height of the rectangle, then scan (the
 * store's row length in pixels) and rows (the store's row count). Pixel (i, j)
 * of the region is the store's pixel (y + j) * scan + x + i. A data buffer's
 * store is bottom-up: its memory row 0 is the image's bottom row, so y counts
 * from the bottom. Regions are not checked against the store: the caller keeps
 * them inside it.
 */
public final class Regions {
    private Regions() {}

    /**
     * A region of a store.
     *
     * @param x first column
     * @param y first memory row (from the bottom for a data buffer)
     * @param width columns
     * @param height rows
     * @param scan the store's row length in pixels
     * @param rows the store's row count
     * @return the six ints
     */
    public static int[] of(int x, int y, int width, int height, int scan, int rows) {
        return new int[] {x, y, width, height, scan, rows};
    }

    /**
     * The whole of a width x height store.
     *
     * @param width the store's width
     * @param height the store's height
     * @return the six ints
     */
    public static int[] whole(int width, int height) {
        return of(0, 0, width, height, width, height);
    }
}
