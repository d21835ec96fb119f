package com.brenk.wyr.platform;

import com.brenk.wyr.internal.NativeLoader;

/**
 * A device context over pixels in memory: where there is no window system,
 * the display blits draw into it as into a window, and its pixels can be read
 * back (top-down rows of 0x00RRGGBB).
 */
public final class MemoryDC implements AutoCloseable {
    static {
        NativeLoader.load("wyrgdi");
    }

    private static native int create(int width, int height);
    private static native void delete(int hdc);
    private static native void fill(int hdc, int rgb);
    private static native boolean read(int hdc, int[] pixels);
    private static native boolean lastCall(int hdc, int[] out);

    /** The device context's handle, for the {@code hdc} argument of the display blits. */
    public final int hdc;
    /** Width in pixels. */
    public final int width;
    /** Height in pixels. */
    public final int height;

    /**
     * Creates a device context over width x height pixels of memory.
     *
     * @param width width in pixels
     * @param height height in pixels
     * @throws IllegalArgumentException when it cannot be created
     */
    public MemoryDC(int width, int height) {
        this.hdc = create(width, height);
        if (hdc == 0) throw new IllegalArgumentException("no memory device context of " + width + " x " + height);
        this.width = width;
        this.height = height;
    }

    /**
     * Fills every pixel.
     *
     * @param rgb the colour, 0x00RRGGBB
     */
    public void fill(int rgb) {
        fill(hdc, rgb);
    }

    /**
     * The pixels.
     *
     * @return width x height ints, rows top-down, 0x00RRGGBB
     */
    public int[] pixels() {
        int[] p = new int[width * height];
        read(hdc, p);
        return p;
    }

    /**
     * One pixel.
     *
     * @param x column
     * @param y row from the top
     * @return 0x00RRGGBB
     */
    public int pixel(int x, int y) {
        return pixels()[y * width + x];
    }

    /**
     * Arguments of the last SetDIBitsToDevice call: xDest, yDest, width, height,
     * xSrc, ySrc, startScan, scanLines, biWidth, biHeight, biBitCount, bits
     * present (1/0), number of calls so far.
     *
     * @return the 13 ints
     */
    public int[] lastCall() {
        int[] out = new int[13];
        lastCall(hdc, out);
        return out;
    }

    /** Frees the device context; its handle is then invalid. */
    @Override
    public void close() {
        delete(hdc);
    }
}
