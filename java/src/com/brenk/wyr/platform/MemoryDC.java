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

    public final int hdc;
    public final int width;
    public final int height;

    public MemoryDC(int width, int height) {
        this.hdc = create(width, height);
        if (hdc == 0) throw new IllegalArgumentException("no memory device context of " + width + " x " + height);
        this.width = width;
        this.height = height;
    }

    public void fill(int rgb) {
        fill(hdc, rgb);
    }

    /** Pixels top-down, 0x00RRGGBB. */
    public int[] pixels() {
        int[] p = new int[width * height];
        read(hdc, p);
        return p;
    }

    public int pixel(int x, int y) {
        return pixels()[y * width + x];
    }

    /**
     * Arguments of the last SetDIBitsToDevice call: xDest, yDest, width, height,
     * xSrc, ySrc, startScan, scanLines, biWidth, biHeight, biBitCount, bits
     * present (1/0), number of calls so far.
     */
    public int[] lastCall() {
        int[] out = new int[13];
        lastCall(hdc, out);
        return out;
    }

    @Override
    public void close() {
        delete(hdc);
    }
}
